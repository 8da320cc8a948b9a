# The client libraries the connectors and the downloader open when first
# needed (LT/LSharedLibrary.h): a process that never reaches a server does
# not map them, nor the dozens of libraries they pull in. The build compiles
# against their headers and records the SONAME of each (LT/LSonames.h);
# nothing links them.
pkg_check_modules(LIBSSH2 REQUIRED IMPORTED_TARGET libssh2)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
find_library(ZR_SYBDB_LIBRARY sybdb REQUIRED)
find_path(ZR_SYBDB_INCLUDE_DIR sybdb.h REQUIRED)

# The SONAME of the library file pkg-config (or find_library) found.
function(zr_soname out)
  foreach(_file ${ARGN})
    if(_file MATCHES "\\.so")
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${_file} OUTPUT_VARIABLE _dump ERROR_QUIET)
      if(_dump MATCHES "SONAME +([^ \n]+)")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "No SONAME in ${ARGN}")
endfunction()

zr_soname(ZR_SONAME_LIBPQ ${LIBPQ_LINK_LIBRARIES})
zr_soname(ZR_SONAME_MARIADB ${MARIADB_LINK_LIBRARIES})
zr_soname(ZR_SONAME_ODBC ${ODBC_LINK_LIBRARIES})
zr_soname(ZR_SONAME_SYBDB ${ZR_SYBDB_LIBRARY})
zr_soname(ZR_SONAME_LIBSSH2 ${LIBSSH2_LINK_LIBRARIES})
zr_soname(ZR_SONAME_LIBCRYPTO ${LIBCRYPTO_LINK_LIBRARIES})
zr_soname(ZR_SONAME_CURL ${CURL_LINK_LIBRARIES})

configure_file(${CMAKE_SOURCE_DIR}/cmake/LSonames.cpp.in ${CMAKE_BINARY_DIR}/generated/LSonames.cpp @ONLY)
target_sources(zreport_obj PRIVATE ${CMAKE_BINARY_DIR}/generated/LSonames.cpp)

# Headers only. Tests and benchmarks that call a client library themselves
# link its PkgConfig:: target.
add_library(zr_client_headers INTERFACE)
target_include_directories(zr_client_headers SYSTEM INTERFACE
  ${LIBPQ_INCLUDE_DIRS} ${MARIADB_INCLUDE_DIRS} ${ODBC_INCLUDE_DIRS} ${ZR_SYBDB_INCLUDE_DIR}
  ${LIBSSH2_INCLUDE_DIRS} ${LIBCRYPTO_INCLUDE_DIRS} ${CURL_INCLUDE_DIRS})
target_compile_options(zr_client_headers INTERFACE
  ${LIBPQ_CFLAGS_OTHER} ${MARIADB_CFLAGS_OTHER} ${ODBC_CFLAGS_OTHER} ${LIBSSH2_CFLAGS_OTHER}
  ${CURL_CFLAGS_OTHER})
target_link_libraries(zreport_obj PUBLIC zr_client_headers)
