# The framework and its services compiled once with coverage instrumentation,
# for the fuzz targets that drive them: libFuzzer then sees the edges of the
# code under test, not only those of the entry file. Linked in place of
# kzframework and kzservices.
include_guard(GLOBAL)
set(fuzz_src ${CMAKE_SOURCE_DIR}/framework/src)
file(GLOB fuzz_framework_sources CONFIGURE_DEPENDS ${fuzz_src}/*.cpp)
file(GLOB_RECURSE fuzz_types_sources CONFIGURE_DEPENDS ${fuzz_src}/types/*.cpp)
file(GLOB fuzz_service_dirs LIST_DIRECTORIES true ${fuzz_src}/*)
list(FILTER fuzz_service_dirs EXCLUDE REGEX "/(types|skeletal)$")
set(fuzz_service_sources)
foreach(d IN LISTS fuzz_service_dirs)
  if(IS_DIRECTORY ${d})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND fuzz_service_sources ${found})
  endif()
endforeach()
add_library(fuzz_services_covered OBJECT ${fuzz_framework_sources} ${fuzz_types_sources} ${fuzz_service_sources})
target_include_directories(fuzz_services_covered PUBLIC ${fuzz_src})
target_compile_options(fuzz_services_covered PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_libraries(fuzz_services_covered PUBLIC pf PkgConfig::JSONCPP PkgConfig::JANSSON CURL::libcurl
  Threads::Threads)
