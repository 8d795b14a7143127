# The TierDependencies test:
#   cmake -DSOURCE_DIR=<repo> -DLINKS_FILE=<build>/orvex-tier-links.cmake -P CheckTiers.cmake
# Fails when a file of a src/ folder includes a header of a folder its tier
# may not use, when a library links one it may not use, or when a library of
# a widget-free tier reaches Qt Widgets. LINKS_FILE is written at configure
# time: ORVEX_LINKS_<folder> (the orvex folders it links directly) and
# ORVEX_WIDGETS_<folder> (TRUE when its link closure holds Qt Widgets).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/OrvexTiers.cmake)

set(problems "")
foreach(folder IN LISTS ORVEX_TIER_FOLDERS)
  orvex_tier_closure(allowed ${folder})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([A-Za-z_]+)/" _ "${line}")
      set(used ${CMAKE_MATCH_1})
      if(used IN_LIST ORVEX_TIER_FOLDERS AND NOT used STREQUAL folder AND NOT used IN_LIST allowed)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(STRIP "${line}" line)
        list(APPEND problems "${rel}: ${folder} may not include ${used} (${line})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(LINKS_FILE)
  include(${LINKS_FILE})
  foreach(folder IN LISTS ORVEX_TIER_FOLDERS)
    orvex_tier_closure(allowed ${folder})
    foreach(used IN LISTS ORVEX_LINKS_${folder})
      if(NOT used IN_LIST allowed)
        list(APPEND problems "orvex_${folder}: ${folder} may not link orvex_${used}")
      endif()
    endforeach()
    if(folder IN_LIST ORVEX_NO_WIDGETS AND ORVEX_WIDGETS_${folder})
      list(APPEND problems "orvex_${folder}: ${folder} may not link Qt Widgets")
    endif()
  endforeach()
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Dependencies against the tiers:\n  ${text}")
endif()
message(STATUS "Tiers respected: no include or link from a lower folder to a higher one")
