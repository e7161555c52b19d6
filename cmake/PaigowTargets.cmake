# Shared compile settings and the helpers that turn a folder of sources into a
# library or a test program. Folders are globbed so that adding a class pair
# needs no edit here.
#
# The layers are walls: a folder's library sees only its own headers and those
# of the folders it declares (and what they declare in turn), because each
# library puts on the include path a directory holding just a link to its own
# folder. An include of a folder that was not declared is "No such file".

add_library(paigow_warnings INTERFACE)
target_compile_options(paigow_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
  -Wformat=2 -Wimplicit-fallthrough -Wmisleading-indentation
  # g++'s own (the browser's build compiles with clang).
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wduplicated-branches -Wlogical-op>)

if(PAIGOW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(PAIGOW_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)

# The include root of one library: <roots>/<name>/<folder> -> src/<folder>.
function(paigow_include_root out name folder)
  set(root ${PAIGOW_INCLUDE_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# A climb out of the folder ("../") would walk round the walls.
function(paigow_refuse_climbing_includes sources)
  foreach(file ${sources})
    file(STRINGS ${file} climbs REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    if(climbs)
      message(FATAL_ERROR "${file}: includes reach other folders by name, not with ../: ${climbs}")
    endif()
  endforeach()
endfunction()

# paigow_folder_library(<folder> [BATCHED] [DEPS folder...] [LINK target...]
#                       [DESKTOP_ONLY file...]):
# the static library paigow_<folder> of every .cpp under src/<folder>, its
# headers included as "<folder>/<Header>.h", allowed to include the DEPS
# folders' headers. BATCHED compiles its files six to a unit, for folders whose
# files share heavy headers (the HTTP server, SQL, JSON) and whose file-local
# names never clash. Files in a desktop/ subfolder, and the DESKTOP_ONLY files
# (names relative to the folder), are left out of the browser's build; files
# in a web/ subfolder are the browser's only.
function(paigow_folder_library folder)
  cmake_parse_arguments(ARG "BATCHED" "" "DEPS;LINK;DESKTOP_ONLY" ${ARGN})
  set(name paigow_${folder})
  paigow_include_root(root ${name} ${folder})
  set(deps)
  foreach(dep ${ARG_DEPS})
    list(APPEND deps paigow_${dep})
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  paigow_refuse_climbing_includes("${sources}")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/[A-Za-z]*Main\\.cpp$")
  if(PAIGOW_WEB)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/(.*/)?desktop/")
    foreach(file ${ARG_DESKTOP_ONLY})
      list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/(.*/)?web/")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${deps} ${ARG_LINK} PRIVATE paigow_warnings)
    if(ARG_BATCHED)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${deps} ${ARG_LINK})
  endif()
endfunction()

# paigow_header_subset(<name> <folder> <header>...): a header-only library that
# exposes just these headers of src/<folder>, as "<folder>/<Header>.h".
function(paigow_header_subset name folder)
  set(root ${PAIGOW_INCLUDE_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${ARGN})
    if(NOT EXISTS ${root}/${folder}/${header})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${root})
endfunction()

# paigow_folder_tests(<folder> DEPS folder... [SOURCES file...] [COST N]): one
# GoogleTest program of every .cpp under tests/<folder> (plus SOURCES, paths
# under tests/), registered with CTest. It sees tests/ and the headers of the
# DEPS folders. COST: CTest starts costlier tests first, so that a long one
# does not run alone at the end of a clean machine's first run.
function(paigow_folder_tests folder)
  cmake_parse_arguments(ARG "" "COST" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  paigow_refuse_climbing_includes("${sources}")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  foreach(extra ${ARG_SOURCES})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/${extra})
  endforeach()
  set(deps)
  foreach(dep ${ARG_DEPS})
    list(APPEND deps paigow_${dep})
  endforeach()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${deps} GTest::gmock GTest::gtest_main paigow_warnings)
  # Every test file compiles the same GoogleTest, JSON and engine templates;
  # built in batches they are compiled once per batch, which halves the
  # test programs' build on a machine of two cores.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  # The test files themselves carry no debug lines in the quick build (an
  # eighth of their compile): a failed expectation names its line anyway, and
  # the sanitisers' reports in the game's code keep theirs.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-g0>)
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "PAIGOW_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}"
                                  COST ${ARG_COST})
endfunction()
