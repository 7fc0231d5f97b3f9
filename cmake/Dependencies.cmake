# Finds every outside library the build needs. A missing one stops configure with one line naming the
# Debian package that provides it (all of them are in scripts/packages.txt), instead of CMake's own
# page of search paths.

set(QUENDA_MISSING_PACKAGES "")

# quenda_need_qt(<component> <debian package>)
macro(quenda_need_qt component package)
  find_package(Qt6${component} 6.4 QUIET)
  if(NOT Qt6${component}_FOUND)
    list(APPEND QUENDA_MISSING_PACKAGES "${package} (Qt6 ${component})")
  endif()
endmacro()

# quenda_need_pkg(<pkg-config module> <debian package>)
macro(quenda_need_pkg module package)
  pkg_check_modules(QUENDA_PROBE_${module} QUIET ${module})
  if(NOT QUENDA_PROBE_${module}_FOUND)
    list(APPEND QUENDA_MISSING_PACKAGES "${package} (pkg-config ${module})")
  endif()
endmacro()

# quenda_need_cmake(<package name> <debian package>)
macro(quenda_need_cmake name package)
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    list(APPEND QUENDA_MISSING_PACKAGES "${package} (CMake package ${name})")
  endif()
endmacro()

find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config is missing: install the Debian package pkg-config (scripts/packages.txt)")
endif()

quenda_need_qt(Core qt6-base-dev)
quenda_need_qt(Gui qt6-base-dev)
quenda_need_qt(Widgets qt6-base-dev)
quenda_need_qt(PrintSupport qt6-base-dev)
quenda_need_qt(Xml qt6-base-dev)
quenda_need_qt(Sql qt6-base-dev)
quenda_need_qt(Network qt6-base-dev)
# Qt Charts needs Qt OpenGL, which qt6-base-dev only recommends.
quenda_need_qt(OpenGL libqt6opengl6-dev)
quenda_need_qt(Multimedia qt6-multimedia-dev)
quenda_need_qt(Charts qt6-charts-dev)
quenda_need_pkg(sndfile libsndfile1-dev)
quenda_need_pkg(libmpg123 libmpg123-dev)
quenda_need_pkg(vorbisfile libvorbis-dev)
quenda_need_pkg(samplerate libsamplerate0-dev)
quenda_need_pkg(pocketsphinx libpocketsphinx-dev)
quenda_need_pkg(espeak-ng libespeak-ng-dev)
quenda_need_pkg(libcurl libcurl4-openssl-dev)
quenda_need_pkg(hunspell libhunspell-dev)
quenda_need_pkg(libsodium libsodium-dev)
if(QUENDA_TESTS)
  quenda_need_qt(Test qt6-base-dev)
  quenda_need_cmake(GTest "googletest libgtest-dev libgmock-dev")
endif()
if(QUENDA_BENCH)
  quenda_need_cmake(benchmark libbenchmark-dev)
endif()
if(QUENDA_BENCH OR QUENDA_TESTS)
  # The start-up benchmark watches for the first window on its own X display; the walks press
  # keys on theirs.
  quenda_need_pkg(xcb libxcb1-dev)
endif()

if(QUENDA_MISSING_PACKAGES)
  list(JOIN QUENDA_MISSING_PACKAGES "\n  " missing)
  message(FATAL_ERROR "Missing Debian packages (scripts/packages.txt lists them; scripts/run and "
                      "scripts/test install them):\n  ${missing}")
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Xml Sql Network Multimedia Charts)
if(QUENDA_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
