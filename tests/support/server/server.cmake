# The scripted loopback server (HTTP and TLS), a library of its own and free
# of the test framework, so the benchmarks (and later the host) can run it.
if(NOT TARGET bim_test_server)
  find_package(OpenSSL REQUIRED)
  set(bim_server_root ${CMAKE_SOURCE_DIR}/tests)
  file(GLOB_RECURSE bim_server_sources CONFIGURE_DEPENDS ${bim_server_root}/support/server/*.cpp)
  add_library(bim_test_server STATIC ${bim_server_sources})
  target_include_directories(bim_test_server PUBLIC ${bim_server_root})
  # PNG and JPEG so routes can serve real image bytes made at test time.
  target_link_libraries(bim_test_server PUBLIC PkgConfig::JSONCPP OpenSSL::SSL OpenSSL::Crypto PNG::PNG JPEG::JPEG
    Threads::Threads)
endif()
