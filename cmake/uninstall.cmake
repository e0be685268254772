# cmake -DMANIFEST=install_manifest.txt "-DSHARED=bin;share;..." -P uninstall.cmake
#
# Run by the uninstall target: removes every file the last `cmake --install`
# of this build folder wrote (CMake lists them in its install_manifest.txt,
# DESTDIR included), then each folder they leave empty on the way up, but
# never one that other software shares (the prefix's bin, share, man1 and
# the like, named in SHARED by their path below the prefix).
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "zarvit: nothing to uninstall: ${MANIFEST} does not exist (it is written by cmake --install)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders "")
set(failed "")
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    if(EXISTS "${f}" OR IS_SYMLINK "${f}")
      list(APPEND failed "${f}")
    else()
      message(STATUS "Removed: ${f}")
    endif()
  else()
    message(STATUS "Already gone: ${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND folders "${dir}")
endforeach()
if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "zarvit: could not remove:\n  ${text}")
endif()

# A folder that still holds another's is looked at again when the walk up
# from that one reaches it.
list(REMOVE_DUPLICATES folders)
foreach(dir IN LISTS folders)
  while(IS_DIRECTORY "${dir}")
    set(shared FALSE)
    foreach(s IN LISTS SHARED)
      if(dir MATCHES "/${s}$")
        set(shared TRUE)
      endif()
    endforeach()
    file(GLOB left "${dir}/*" "${dir}/.*")
    if(shared OR left)
      break()
    endif()
    file(REMOVE_RECURSE "${dir}")
    message(STATUS "Removed the empty folder: ${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
