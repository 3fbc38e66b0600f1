# Run by CTest before it runs the tests of one test program (see menagerie_test): registers one
# CTest test per GoogleTest suite of the program, named after the suite and running its tests in one
# process. A test process costs about 0.15 s of CPU to start (its shared libraries, more on a
# loaded machine): one process per test cost more than most tests themselves.
#
# Set by the including file (suite_include): suite_program, suite_list (the generated
# registrations, remade when the program or these files are newer), suite_runner (the skip-aware
# launcher), suite_launcher (the environment prefix, a list), suite_folder (working folder),
# suite_source (MENAGERIE_TEST_SOURCE), suite_label (the program's name, as the tests' label),
# suite_alone (suites registered test by test).
if(NOT EXISTS "${suite_program}")
    add_test("${suite_program}_NOT_BUILT" "${suite_program}_NOT_BUILT")
    return()
endif()

if(NOT EXISTS "${suite_list}" OR "${suite_program}" IS_NEWER_THAN "${suite_list}" OR
   "${suite_include}" IS_NEWER_THAN "${suite_list}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${suite_list}")
    execute_process(COMMAND ${suite_launcher} "${suite_program}" --gtest_list_tests
                    WORKING_DIRECTORY "${suite_folder}" TIMEOUT 60 OUTPUT_VARIABLE listing
                    RESULT_VARIABLE listed ERROR_VARIABLE listing_errors)
    if(NOT listed EQUAL 0)
        message(FATAL_ERROR "${suite_program} cannot list its tests (${listed}):\n${listing}${listing_errors}")
    endif()
    # Suite lines stand at the start of a line and end with '.' (a typed or parameterised suite's
    # comment after it); test lines are indented. Other lines (gtest_main's greeting) are neither.
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    # A suite of suite_alone (tests that must be the only test of their process) is registered
    # test by test, as Suite.Test.
    set(names "")
    set(suite "")
    set(alone -1)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "  #.*$" "" line "${line}")
        # (CTest reads this file under old policies: no IN_LIST.)
        if(line MATCHES "^([^ ].*)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            list(FIND suite_alone "${suite}" alone)
            if(suite MATCHES "^DISABLED_")
                set(suite "")
            elseif(alone EQUAL -1)
                list(APPEND names "${suite}")
            endif()
        elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "" AND NOT alone EQUAL -1)
            set(test "${CMAKE_MATCH_1}")
            if(NOT test MATCHES "^DISABLED_")
                list(APPEND names "${suite}.${test}")
            endif()
        endif()
    endforeach()
    set(content "")
    foreach(name IN LISTS names)
        set(command "")
        foreach(part IN LISTS suite_launcher)
            string(APPEND command " [==[${part}]==]")
        endforeach()
        set(filter "${name}")
        if(NOT name MATCHES "\\.")
            set(filter "${name}.*")
        endif()
        string(APPEND content "add_test([==[${name}]==]${command} [==[${suite_runner}]==] [==[${suite_program}]==] "
               "[==[--gtest_filter=${filter}]==])\n"
               "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${suite_folder}]==] "
               "SKIP_RETURN_CODE 77 ENVIRONMENT [==[MENAGERIE_TEST_SOURCE=${suite_source}]==] "
               "FIXTURES_REQUIRED home_watch LABELS [==[${suite_label}]==])\n")
    endforeach()
    file(WRITE "${suite_list}" "${content}")
endif()
include("${suite_list}")
