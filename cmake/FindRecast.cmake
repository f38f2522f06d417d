# Debian's librecast-dev ships no CMake config; this module defines Recast::Recast, Recast::Detour
# and Recast::DetourCrowd from its headers and shared libraries.
find_path(Recast_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(Recast_LIBRARY Recast)
find_library(Recast_Detour_LIBRARY Detour)
find_library(Recast_DetourCrowd_LIBRARY DetourCrowd)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast REQUIRED_VARS Recast_INCLUDE_DIR Recast_LIBRARY Recast_Detour_LIBRARY Recast_DetourCrowd_LIBRARY)
if(Recast_FOUND AND NOT TARGET Recast::Recast)
  foreach(part IN ITEMS Recast Detour DetourCrowd)
    if(part STREQUAL "Recast")
      set(lib ${Recast_LIBRARY})
    else()
      set(lib ${Recast_${part}_LIBRARY})
    endif()
    add_library(Recast::${part} UNKNOWN IMPORTED)
    set_target_properties(Recast::${part} PROPERTIES IMPORTED_LOCATION ${lib}
      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${Recast_INCLUDE_DIR}
      INTERFACE_INCLUDE_DIRECTORIES ${Recast_INCLUDE_DIR})
  endforeach()
  set_property(TARGET Recast::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)
endif()
