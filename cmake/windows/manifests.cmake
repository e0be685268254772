# Run by cpack once the Windows zip is made (CPACK_POST_BUILD_SCRIPTS):
# writes beside it a Scoop manifest, zarvit.json, and a winget manifest,
# the folder zarvit-VERSION-winget with its version, installer and locale
# files, each with the zip's SHA-256 and the address it is published at
# (CPACK_ZARVIT_DOWNLOAD_URL, the zip's name appended).
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  if(NOT zip MATCHES "\\.zip$")
    continue()
  endif()
  # The zip is still in cpack's scratch folder; it goes, as it is, to the
  # package folder, where the manifests go.
  set(dir "${CPACK_PACKAGE_DIRECTORY}")
  get_filename_component(name "${zip}" NAME)
  string(REGEX REPLACE "\\.zip$" "" top "${name}")
  file(SHA256 "${zip}" hash)
  string(TOUPPER "${hash}" HASH)
  set(version ${CPACK_PACKAGE_VERSION})
  set(url "${CPACK_ZARVIT_DOWNLOAD_URL}/${name}")
  set(id ${CPACK_ZARVIT_WINGET_ID})
  set(summary "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")

  file(WRITE "${dir}/zarvit.json" "{
    \"version\": \"${version}\",
    \"description\": \"${summary}\",
    \"homepage\": \"${CPACK_ZARVIT_HOMEPAGE}\",
    \"license\": \"MIT\",
    \"url\": \"${url}\",
    \"hash\": \"${hash}\",
    \"extract_dir\": \"${top}\",
    \"bin\": [\"zarvit.exe\", \"mellox.exe\", \"quipner.exe\"]
}
")

  set(w "${dir}/${CPACK_PACKAGE_NAME}-${version}-winget")
  file(REMOVE_RECURSE "${w}")
  set(head "PackageIdentifier: ${id}\nPackageVersion: ${version}\n")
  set(tail "ManifestVersion: 1.6.0\n")
  file(WRITE "${w}/${id}.yaml"
"# yaml-language-server: $schema=https://aka.ms/winget-manifest.version.1.6.0.schema.json
${head}DefaultLocale: en-US
ManifestType: version
${tail}")
  set(files "")
  foreach(p zarvit mellox quipner)
    string(APPEND files "  - RelativeFilePath: ${top}\\${p}.exe\n    PortableCommandAlias: ${p}\n")
  endforeach()
  file(WRITE "${w}/${id}.installer.yaml"
"# yaml-language-server: $schema=https://aka.ms/winget-manifest.installer.1.6.0.schema.json
${head}InstallerType: zip
NestedInstallerType: portable
NestedInstallerFiles:
${files}Installers:
  - Architecture: x64
    InstallerUrl: ${url}
    InstallerSha256: ${HASH}
ManifestType: installer
${tail}")
  file(WRITE "${w}/${id}.locale.en-US.yaml"
"# yaml-language-server: $schema=https://aka.ms/winget-manifest.defaultLocale.1.6.0.schema.json
${head}PackageLocale: en-US
Publisher: ${CPACK_ZARVIT_PUBLISHER}
PackageName: zarvit
PackageUrl: ${CPACK_ZARVIT_HOMEPAGE}
License: MIT
ShortDescription: ${summary}
ManifestType: defaultLocale
${tail}")
  message(STATUS "zarvit: the Scoop manifest ${dir}/zarvit.json and the winget manifest ${w}")
endforeach()
