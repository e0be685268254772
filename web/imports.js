// The functions the page's script gives the module (page/runner.js), named
// here so that the linker takes them as imports; this file is not shipped.
mergeInto(LibraryManager.library, {
  host_read: function () {},
  host_write: function () {},
  host_line: function () {},
});
