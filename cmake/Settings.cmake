# Build settings shared by the game and the tools. Keys and constants live
# here as cache variables, never as literals scattered in the code; the
# values reach C++ through the generated header "BuildSettings.h".
add_library(lakesong_settings INTERFACE)
target_include_directories(lakesong_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)

find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

set(LAKESONG_SETTINGS_BODY "")
# lakesong_setting(NAME TYPE DEFAULT DOC): a cache variable written into
# BuildSettings.h as `inline constexpr TYPE NAME`.
macro(lakesong_setting name type default doc)
  set(${name} "${default}" CACHE STRING "${doc}")
  if("${type}" STREQUAL "string")
    string(APPEND LAKESONG_SETTINGS_BODY "inline constexpr const char* ${name} = \"${${name}}\";\n")
  else()
    string(APPEND LAKESONG_SETTINGS_BODY "inline constexpr ${type} ${name} = ${${name}};\n")
  endif()
endmacro()

include(${CMAKE_CURRENT_LIST_DIR}/SettingsList.cmake OPTIONAL)

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/BuildSettings.h CONTENT
"// Generated from the CMake cache; change the values there.\n#pragma once\n#include <cstdint>\nnamespace settings {\n${LAKESONG_SETTINGS_BODY}}  // namespace settings\n")
