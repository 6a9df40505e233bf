# The game, the engine and the framework (services included) compiled once
# with libFuzzer's coverage, for the targets that fuzz the game's readers: a
# target that links the libraries as built sees only its entry file. The
# platform and the skeletal runtime stay as built.
function(bim_fuzz_game_objects)
  if(TARGET bim_fuzz_game_objects)
    return()
  endif()
  set(src ${CMAKE_SOURCE_DIR}/framework/src)
  file(GLOB_RECURSE game CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Classes/*.cpp)
  file(GLOB_RECURSE engine CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
  list(FILTER engine EXCLUDE REGEX "/engine/tools/")
  file(GLOB_RECURSE framework CONFIGURE_DEPENDS ${src}/*.cpp)
  list(FILTER framework EXCLUDE REGEX "/framework/src/skeletal/")
  add_library(bim_fuzz_game_objects OBJECT ${game} ${engine} ${framework})
  set_target_properties(bim_fuzz_game_objects PROPERTIES CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON)
  target_include_directories(bim_fuzz_game_objects PUBLIC
    ${CMAKE_SOURCE_DIR}/Classes ${CMAKE_SOURCE_DIR}/engine ${src})
  target_compile_options(bim_fuzz_game_objects PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(bim_fuzz_game_objects PUBLIC
    skeletal pf PkgConfig::JSONCPP PkgConfig::JANSSON LibXml2::LibXml2 CURL::libcurl Threads::Threads)
endfunction()
