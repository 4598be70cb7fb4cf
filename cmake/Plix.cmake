# Build conventions shared by every target of the project.
#
# A library is one folder: plix_library() compiles every .cpp below the
# folder that calls it, so adding a file needs no edit here. Includes are
# written from the project root ("framework/app/Buffer.h").

add_library(plix_options INTERFACE)
target_compile_options(plix_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(plix_options INTERFACE ${PROJECT_SOURCE_DIR})
# GCC 12 reports -Wrestrict from inside libstdc++'s own string code (a false
# positive its later releases no longer give).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(plix_options INTERFACE -Wno-restrict)
endif()
# GCC and Clang note that the kernels' 256-bit vector helpers would be
# passed differently with AVX on: they are inlined within their own file,
# never called across an ABI.
target_compile_options(plix_options INTERFACE -Wno-psabi)

if(PLIX_SANITIZE)
  # -O1 keeps the sanitized tests quick; recovery off so UB fails a test.
  # GCC leaves float-to-int overflow out of "undefined": named on its own.
  # Line tables are all a sanitizer's report needs, and cost a third less
  # to compile and link than full debug information.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # The test build keeps the code warning-free: a new warning fails it.
  target_compile_options(plix_options INTERFACE -Werror)
endif()

if(PLIX_FUZZ)
  # Coverage for every library linked into a fuzz target; undefined
  # behaviour stops the campaign as a finding instead of a printed line.
  # -O1 with line tables, as libFuzzer advises: its reports and coverage
  # need no more, and the build costs a fifth less than -O2 -g.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                      -fno-sanitize-recover=all -O1 -gline-tables-only)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# plix_library(<name> [DEPENDS <targets...>] [PRIVATE <targets...>]
#              [ALSO <folders...>])
# ALSO names further folders (from the project root) whose sources join the
# library: two folders that call each other by design build one library
# instead of a cycle.
function(plix_library name)
  cmake_parse_arguments(A "" "" "DEPENDS;PRIVATE;ALSO" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(folder ${A_ALSO})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    # Headers only, so far.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE plix_options ${A_DEPENDS} ${A_PRIVATE})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC plix_options ${A_DEPENDS} PRIVATE ${A_PRIVATE})
endfunction()

# mold links the large sanitized executables many times faster than ld.
find_program(PLIX_MOLD mold)
if(PLIX_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Every test executable's entry: GoogleTest's, with a watchdog that names a
# case that hangs.
if(PLIX_TESTS AND NOT TARGET plix_testmain)
  add_library(plix_testmain STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(plix_testmain PUBLIC plix_options GTest::gtest)
  # Reads the test files for names that could mix in a batch (below).
  add_executable(plix_test_names_check ${PROJECT_SOURCE_DIR}/tests/support/TestNamesCheck.cpp)
  target_link_libraries(plix_test_names_check PRIVATE plix_options)
endif()

# plix_add_test(<name> <command> [arguments...])
# Registers a test that runs through tests/support/isolated.sh, away from
# the player's files (what that catches: CONTRIBUTING.md). A <command> that
# names a target runs that target's file. The source and build folders stay
# reachable. The launcher learns the test's TIMEOUT, set after this call,
# once its folder is read (PLIX_CTEST_TIMEOUT): it stops the test a little
# before CTest would kill every process of it outright.
function(plix_add_test name command)
  if(TARGET ${command})
    set(command $<TARGET_FILE:${command}>)
  endif()
  add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/isolated.sh ${command} ${ARGN})
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    PLIX_TEST_KEEP=${PROJECT_SOURCE_DIR}:${PROJECT_BINARY_DIR})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL plix_pass_timeout [[${name}]])")
endfunction()
function(plix_pass_timeout name)
  get_test_property(${name} TIMEOUT timeout)
  if(timeout)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT PLIX_CTEST_TIMEOUT=${timeout})
  endif()
endfunction()

# plix_check_test_names(<target> <files...>)
# Fails <target>'s build, naming the file and line, where one of the files
# declares a name outside the namespace named after the file, a using
# reaches past it, or a macro it defines outlives it
# (tests/support/TestNamesCheck.cpp).
function(plix_check_test_names target)
  set(files)
  foreach(file ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
    list(APPEND files ${rel})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_names.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND plix_test_names_check ${files}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS plix_test_names_check ${ARGN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking that ${target}'s files keep their names apart" VERBATIM)
  target_sources(${target} PRIVATE ${stamp})
endfunction()

# plix_add_gtest(<executable> <label> [SHARDS <n>] [COST <n>] [SERIAL <filter>])
# Registers a test executable with CTest as <n> processes, each running its
# share of the cases (GoogleTest's sharding): a process per case would pay
# the sanitizers' start-up and the fixtures' loading for every case. A
# failure's output names its case. GTEST_FILTER in the environment picks
# cases by name. The cases SERIAL names (a GoogleTest filter) run in a
# process of their own while no other test runs, split from the rest by
# --plix_split (tests/support/TestMain.cpp), which leaves GTEST_FILTER its
# meaning. Every test runs in folders of its own (plix_add_test).
function(plix_add_gtest exe label)
  cmake_parse_arguments(A "" "SHARDS;COST;SERIAL" "" ${ARGN})
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  if(NOT A_COST)
    set(A_COST 1)
  endif()
  # Limits end hangs; they do not time the machine. A share of the screen
  # tests took 25 minutes beside three whole test runs on eight cores (load
  # 60 to 116), so an hour; a case that hangs is named by the executables'
  # own watchdog long before.
  set(limit 3600)
  set(args)
  if(A_SERIAL)
    set(args --plix_split=-${A_SERIAL})
    plix_add_test(${exe}/serial ${exe} --plix_split=${A_SERIAL})
    set_tests_properties(${exe}/serial PROPERTIES LABELS ${label} TIMEOUT ${limit} RUN_SERIAL TRUE)
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(shard RANGE ${last})
    if(A_SHARDS EQUAL 1)
      set(name ${exe})
    else()
      set(name ${exe}/${shard})
    endif()
    plix_add_test(${name} ${exe} ${args})
    set_tests_properties(${name} PROPERTIES
      LABELS ${label}
      TIMEOUT ${limit}
      COST ${A_COST})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      GTEST_TOTAL_SHARDS=${A_SHARDS} GTEST_SHARD_INDEX=${shard})
  endforeach()
endfunction()

# plix_test_folder(<label> LIBS <targets...> [NAME <executable>] [SHARDS <n>] [COST <n>]
#                  [SERIAL <filter>])
# One test executable per folder of tests/ (<label>_tests unless NAME says),
# every test labelled with the folder's subsystem name. A parameterised case
# is named as its test's name generator names it, never by a dump of its
# parameter's bytes.
function(plix_test_folder label)
  cmake_parse_arguments(A "" "NAME;SHARDS;COST;SERIAL" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(exe ${label}_tests)
  if(A_NAME)
    set(exe ${A_NAME})
  endif()
  # A folder's test files include the same headers and instantiate the same
  # templates: compiled in batches of sixteen they take well under half the
  # time (a tenth less than in batches of eight). A batch is one
  # translation unit, so each test file keeps its names in a namespace of
  # its own, named after the file
  # (GirlDrawTest.cpp: Plix::girl_draw_test), and no using or macro
  # reaches past it: checked before the batches compile. The batches name
  # their files from the project root (not CMake's unity build, which writes
  # absolute paths): a clone in another folder still hits the compiler cache.
  # No file is compiled alone as well, which would cost more than twice the
  # batches: one that leans on a header another file of its batch includes
  # fails, naming itself, once a new file moves it to a batch's front.
  # A source with a header of its own name is the folder's shared support,
  # compiled on its own: its file-local helpers stay its own.
  set(tests)
  set(support)
  foreach(src ${srcs})
    string(REGEX REPLACE "\\.cpp$" ".h" header ${src})
    if(EXISTS ${header})
      list(APPEND support ${src})
    else()
      list(APPEND tests ${src})
    endif()
  endforeach()
  set(batches)
  set(text)
  set(count 0)
  list(LENGTH tests left)
  foreach(src ${tests})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    math(EXPR full "${count} % 16")
    if(full EQUAL 0 OR left EQUAL 0)
      list(LENGTH batches index)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/batches/${exe}_${index}.cpp)
      # Rewritten only when its list changes, so nothing rebuilds for it.
      file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
      list(APPEND batches ${batch})
      set(text)
    endif()
  endforeach()
  set_source_files_properties(${tests} PROPERTIES HEADER_FILE_ONLY ON)
  add_executable(${exe} ${tests} ${batches} ${support})
  target_link_libraries(${exe} PRIVATE plix_testsupport ${A_LIBS} plix_testmain GTest::gtest)
  plix_check_test_names(${exe} ${tests} ${headers})
  plix_test_code(${exe})
  plix_add_gtest(${exe} ${label} SHARDS ${A_SHARDS} COST ${A_COST} SERIAL ${A_SERIAL})
endfunction()

# The tests' own code runs little of the time and compiles most of it:
# in the sanitized build it is not optimised (the code under test is).
function(plix_test_code target)
  if(PLIX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  # A batch includes its files, so GCC takes their fixtures in anonymous
  # namespaces for ones from a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# plix_fuzz_target(<name> SOURCES <file> LIBS <targets...>)
# Every parser has an entry LLVMFuzzerTestOneInput. The replay executable
# (always built) feeds the files of fuzz/corpus/<name> to it under CTest;
# with PLIX_FUZZ and clang a real libFuzzer binary is built as well.
# The replays' entry is compiled once, into an object library they share.
function(plix_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET plix_fuzz_replay_main)
    add_library(plix_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(plix_fuzz_replay_main PRIVATE plix_options)
  endif()
  add_executable(${name}_replay ${A_SOURCES})
  target_link_libraries(${name}_replay PRIVATE plix_options plix_fuzz_replay_main ${A_LIBS})
  if(PLIX_TESTS)
    plix_add_test(fuzz_replay_${name} ${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz)
  endif()
  if(PLIX_FUZZ)
    add_executable(${name}_fuzz ${A_SOURCES})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzz PRIVATE plix_options ${A_LIBS})
  endif()
endfunction()
