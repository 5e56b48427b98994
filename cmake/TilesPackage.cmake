# What `make install` gives C++ users besides the headers: the CMake package
# (find_package(tiles CONFIG) gives tiles::tilecore with its include folder, C++20 and zlib)
# and the pkg-config file tiles.pc. Both find the files relative to where they are installed,
# so `cmake --install --prefix` may pick another prefix than the configured one.
include(CMakePackageConfigHelpers)

set(TILES_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tiles)
install(TARGETS tilecore EXPORT tilesTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT tilesTargets NAMESPACE tiles:: DESTINATION ${TILES_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tilesConfig.cmake.in
  ${CMAKE_BINARY_DIR}/tilesConfig.cmake INSTALL_DESTINATION ${TILES_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tilesConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tilesConfig.cmake ${CMAKE_BINARY_DIR}/tilesConfigVersion.cmake
  DESTINATION ${TILES_CMAKE_DIR})

file(RELATIVE_PATH TILES_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tiles.pc.in ${CMAKE_BINARY_DIR}/tiles.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tiles.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
