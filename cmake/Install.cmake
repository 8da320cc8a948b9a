# What `cmake --install` puts under the prefix: the four shared libraries
# with their SONAME, the public headers under include/zreport/ keeping their
# folders, zreport-print, the CMake package (zreport::zreport) and zreport.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZR_LIBRARIES zshared zkernel zclient zreport)
# Below 1.0 every minor version may change the binary interface.
set(ZR_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(ZR_INCLUDE_PREFIX ${CMAKE_INSTALL_INCLUDEDIR}/zreport)
foreach(_lib ${ZR_LIBRARIES})
  # Installed side by side, each library finds the others beside it.
  set_target_properties(${_lib} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${ZR_SOVERSION}
                                           INSTALL_RPATH "$ORIGIN")
  target_include_directories(${_lib} INTERFACE $<INSTALL_INTERFACE:${ZR_INCLUDE_PREFIX}>)
endforeach()
set_target_properties(zreport-print PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS ${ZR_LIBRARIES} EXPORT zreportTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS zreport-print RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The public headers: every header of ours that declares something with the
# export mark, the host stand-ins' headers that a host names in its calls,
# and every header that one of those includes. A private header (*_p.h)
# reached that way is a mistake in the public header that includes it.
set(_pending)
foreach(_dir LT interfaces report controls data barcodes)
  file(GLOB_RECURSE _headers RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_dir}/*.h)
  foreach(_h ${_headers})
    file(STRINGS ${CMAKE_SOURCE_DIR}/${_h} _marked REGEX "LT_EXPORT[ \t]+[A-Za-z_]")
    if(_marked AND NOT _h MATCHES "_p\\.h$")
      list(APPEND _pending ${_h})
    endif()
  endforeach()
endforeach()
list(APPEND _pending host/shared/hkrDiskLocation.h host/shared/hkrException.h host/shared/hkrSmartPtr.h
     host/shared/hkrString.h)
set(ZR_PUBLIC_HEADERS)
while(_pending)
  list(POP_FRONT _pending _h)
  if(_h IN_LIST ZR_PUBLIC_HEADERS)
    continue()
  endif()
  if(_h MATCHES "_p\\.h$")
    message(FATAL_ERROR "A public header includes the private header ${_h}")
  endif()
  list(APPEND ZR_PUBLIC_HEADERS ${_h})
  file(STRINGS ${CMAKE_SOURCE_DIR}/${_h} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _inc "${_line}")
    if(EXISTS ${CMAKE_SOURCE_DIR}/${_inc})
      list(APPEND _pending ${_inc})
    else()
      message(FATAL_ERROR "${_h} includes ${_inc}, which is not a path from the repository root")
    endif()
  endforeach()
endwhile()
list(SORT ZR_PUBLIC_HEADERS)
foreach(_h ${ZR_PUBLIC_HEADERS})
  get_filename_component(_dir ${_h} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${_h} DESTINATION ${ZR_INCLUDE_PREFIX}/${_dir})
endforeach()

# The CMake package: find_package(zreport CONFIG REQUIRED), target zreport::zreport.
set(ZR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zreport)
install(EXPORT zreportTargets NAMESPACE zreport:: DESTINATION ${ZR_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/zreportConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/zreportConfig.cmake INSTALL_DESTINATION ${ZR_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zreportConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zreportConfig.cmake ${CMAKE_BINARY_DIR}/zreportConfigVersion.cmake
        DESTINATION ${ZR_CMAKE_DIR})

# pkg-config: `pkg-config --cflags --libs zreport`.
# The prefix is found from the file's own place, so the tree can be moved.
file(RELATIVE_PATH ZR_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/zreport.pc.in ${CMAKE_BINARY_DIR}/zreport.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zreport.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
