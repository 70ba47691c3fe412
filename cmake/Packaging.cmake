# The Debian package, made by `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh). One package holds all
# three programs: a station offers to start the server on its own computer
# when none answers, and the teacher tries topics on the station, so every
# computer of a classroom wants both; the server, the tool and the samples
# add little to the size.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvilant2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kvilant II developers <kvilant2@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "school knowledge-testing system: testing station and statistics server")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kvilant II tests pupils' knowledge on topics a teacher writes as plain
text files with pictures. Kvilant2, the testing station, runs on each
pupil's computer; Scorehall, the statistics server, collects the works
on the teacher's computer during a lesson; kv2tool compiles and reads
topics and the lesson journal from the command line. Sample topics and
English language files are included.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs look for their data in share/kvilant2/ beside their bin/ and
# compare their own folder with the one they were built for: the package
# installs where the build said.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

# What the programs link is found by dpkg-shlibdeps, Qt's xcb platform plugin
# included (libqt6gui6 ships it; it serves X11 and Wayland desktops alike,
# through Xwayland). Below, what nothing links but the programs need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(kv2_runtime_depends
  # "Arial" and "Courier New" of topics, language files and printouts are
  # drawn with Liberation Sans and Liberation Mono, which alias those names.
  fonts-liberation2
  # The fonts libwmf draws the text of WMF pictures with: without them a
  # metafile's text is lost.
  fonts-urw-base35
  # The open verb: workbooks, statistics files and folders are opened with
  # the desktop's program for them through xdg-open.
  xdg-utils
  # The server's lesson journal loads Qt's QSQLITE driver at run time.
  libqt6sql6-sqlite
  # Qt's SVG icon engine and image plugin: the windows' pictures are SVG.
  libqt6svg6
)
list(JOIN kv2_runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
