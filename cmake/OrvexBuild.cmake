# How the build is made fast: a compiler cache that every clone on the
# machine shares, and the Qt and standard headers precompiled once a target.

# Objects name their sources relative to the clone (-ffile-prefix-map: debug
# information, __FILE__), and ccache reads paths under the clone as relative
# (base_dir), so a second clone on the same machine, or a fresh build folder,
# compiles from the cache. The sloppiness lets ccache cache the precompiled
# headers and the sources that use them; a file's own time stamps do not
# matter, its content does. The settings travel with the launcher, so any
# build of this tree has them, whoever calls CMake.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
if(CCACHE_PROGRAM AND ENV_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ENV_PROGRAM}
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()

# orvex_precompile(<target> CORE|WIDGETS|TESTS): the headers nearly every
# source of such a target includes, parsed once for the target. Widget-free
# targets get Qt Core alone, so no widget header reaches them this way. A
# target of a few sources gains nothing and is left alone.
option(ORVEX_PRECOMPILED_HEADERS "Precompile the Qt and standard headers" ON)
set(ORVEX_PCH_CORE
  <algorithm> <functional> <memory> <optional> <stdexcept> <vector>
  <QDate> <QDateTime> <QList> <QObject> <QString> <QStringList> <QVariant>)
set(ORVEX_PCH_WIDGETS ${ORVEX_PCH_CORE}
  <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent>
  <QLabel> <QLineEdit> <QPushButton> <QTabWidget> <QTableView> <QTimer> <QVBoxLayout> <QWidget>)
set(ORVEX_PCH_TESTS ${ORVEX_PCH_WIDGETS} <QTest> <gtest/gtest.h>)

function(orvex_precompile target kind)
  if(NOT ORVEX_PRECOMPILED_HEADERS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE ${ORVEX_PCH_${kind}})
  endif()
endfunction()
