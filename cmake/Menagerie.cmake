# Helpers shared by every module, test and benchmark folder.

# menagerie_module(<target> [DEPS <targets or libraries>...])
# One static library from every .cpp below the calling folder.
function(menagerie_module target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(SORT sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

# The test programs keep out of the user's home and the system's temporary folder: they run with
# HOME, the XDG cache, the GL driver's shader cache and the temporary folder below the build folder
# (an env prefix that CTest puts before each test program, also when it lists a program's tests).
# The home_watch tests (tests/CMakeLists.txt) fail a run that still adds to the real ones.
set(MENAGERIE_TEST_HOME ${PROJECT_BINARY_DIR}/test-home)
set(MENAGERIE_TEST_TMP ${PROJECT_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${MENAGERIE_TEST_HOME}/.cache ${MENAGERIE_TEST_TMP})
# The software GL driver draws with one thread: CTest already runs a test per processor, and its
# worker threads only spin against each other (a whole-program run took twice the processor time
# with one thread per core, at the same wall time).
set(MENAGERIE_TEST_ENV /usr/bin/env HOME=${MENAGERIE_TEST_HOME} XDG_CACHE_HOME=${MENAGERIE_TEST_HOME}/.cache
    MESA_SHADER_CACHE_DIR=${MENAGERIE_TEST_HOME}/.cache/mesa_shader_cache TMPDIR=${MENAGERIE_TEST_TMP}
    TEST_TMPDIR=${MENAGERIE_TEST_TMP} LP_NUM_THREADS=1)

# menagerie_test_environment(<test executable>)
function(menagerie_test_environment target)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${MENAGERIE_TEST_ENV}")
endfunction()

# menagerie_test_code(<target>)
# The CI build compiles test programs without optimisation: their own code runs once per test
# while -O1 costs a fifth to a third of their compile time on a cold machine; the libraries under
# test keep the build type's flags, so the run times hardly move.
function(menagerie_test_code target)
    if(CMAKE_BUILD_TYPE STREQUAL "CI")
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# menagerie_test(<name> [OPTIMISED] [LIBS <targets>...] [ALONE <suites>...])
# One GoogleTest executable from every .cpp below the calling folder, registered with CTest one
# suite per test; the ALONE suites (each test must be the only one of its process) test by test.
# OPTIMISED keeps the build type's flags for programs whose own code does the heavy work (brute
# force references over header-only geometry): unoptimised they ran up to nine times longer.
function(menagerie_test name)
    cmake_parse_arguments(ARG "OPTIMISED" "" "LIBS;ALONE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    list(SORT sources)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
    menagerie_test_environment(${name})
    if(NOT ARG_OPTIMISED)
        menagerie_test_code(${name})
    endif()
    # One CTest test per suite, listed when CTest runs (cmake/MenagerieSuiteTests.cmake).
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(suite_program [==[$<TARGET_FILE:${name}>]==])
set(suite_list [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(suite_include [==[${include_file}]==])
set(suite_runner [==[${PROJECT_SOURCE_DIR}/tests/support/run_suite.sh]==])
set(suite_launcher [==[${MENAGERIE_TEST_ENV}]==])
set(suite_folder [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(suite_source [==[${CMAKE_CURRENT_SOURCE_DIR}]==])
set(suite_label [==[${name}]==])
set(suite_alone [==[${ARG_ALONE}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/MenagerieSuiteTests.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# menagerie_benchmark(<name> SOURCES <files>... [LIBS <targets>...])
function(menagerie_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Fuzz builds (MENAGERIE_FUZZ, clang): AddressSanitizer and UndefinedBehaviorSanitizer on the code
# under test and on the fuzz program, undefined behaviour ending the run like a crash (a report
# that only prints would pass unseen).
set(MENAGERIE_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# menagerie_fuzz_instrument(<library>...)
# The libraries under test get coverage feedback and the sanitizers; whoever links them gets the
# sanitizer runtime.
function(menagerie_fuzz_instrument)
    foreach(lib ${ARGN})
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${MENAGERIE_FUZZ_SANITIZERS})
        target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
    endforeach()
endfunction()

# menagerie_fuzz_executable(<target>)
# A libFuzzer program: libFuzzer's main and the sanitizers.
function(menagerie_fuzz_executable target)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${MENAGERIE_FUZZ_SANITIZERS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
