# Reads the #include lines of every source file under SRC and fails on one that
# the dependency rule forbids:
#   app -> controls and platform/qt -> playback -> storage -> media and strings -> platform
# Each layer may include itself and what its row allows; no Qt header below
# platform/qt and controls; media includes nothing of ours; platform/qt only
# platform; nothing includes app.
# Usage: cmake -DSRC=<source folder> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT IS_ABSOLUTE "${SRC}")
  message(FATAL_ERROR "CheckLayers: set SRC to the source folder's absolute path")
endif()

# The layers of ours an include may name, by the layer of the including file.
set(allowed_platform    platform)
set(allowed_platform_qt platform platform_qt)
set(allowed_strings     platform strings)
set(allowed_media       media)
set(allowed_storage     platform strings media storage)
set(allowed_playback    platform strings media storage playback)
set(allowed_controls    platform strings media storage playback controls)
set(allowed_app         platform platform_qt strings media storage playback controls app)
set(layers platform platform_qt strings media storage playback controls app)
# The layers that may use Qt.
set(qt_layers platform_qt controls app)

# The layer of a path below SRC ("platform/qt/X.h" -> platform_qt), or "" outside every layer.
function(layer_of path out)
  if(path MATCHES "^platform/qt/")
    set(${out} platform_qt PARENT_SCOPE)
  elseif(path MATCHES "^([a-z_]+)/")
    set(name ${CMAKE_MATCH_1})
    if(name IN_LIST layers)
      set(${out} ${name} PARENT_SCOPE)
      return()
    endif()
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(faults 0)
foreach(file IN LISTS sources)
  layer_of(${file} layer)
  if(NOT layer)
    continue()
  endif()
  file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" target "${line}")
    set(why "")
    if(line MATCHES "<")
      # Qt's headers: <QObject>, <QtCore/qglobal.h>, <qglobal.h>.
      if(target MATCHES "^(Q[A-Za-z0-9_]*|Qt[A-Za-z]*/.*|q[a-z0-9_]*\\.h)$" AND NOT layer IN_LIST qt_layers)
        set(why "a Qt header in ${layer}")
      endif()
    else()
      layer_of(${target} to)
      if(to AND NOT to IN_LIST allowed_${layer})
        set(why "${layer} may not include ${to}")
      endif()
    endif()
    if(why)
      message(SEND_ERROR "${file}: ${why} (${target})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) break the dependency rule")
endif()
message(STATUS "${checked} files follow the dependency rule")
