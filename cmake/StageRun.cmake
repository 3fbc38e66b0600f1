# cmake -DSOURCE_DIR=... -DRUN_DIR=... -DUTF16TABLE=... -DPACKDEF=... [-DSCENEGEN=...] [-DCURSORGEN=...]
#       [-DMENUPICGEN=...] [-DAUDIOGEN=...] [-DGROUNDFX=...] [-DLEVELTERRAIN=...] [-DDEFAULTUSER=...]
#       [-DICONGEN=...]
#       [-DSPRITEGEN=...]
#       [-DDEJAVUDIR=... -DDEJAVUCOPYRIGHT=...] -P StageRun.cmake
file(MAKE_DIRECTORY ${RUN_DIR})
file(GLOB_RECURSE data_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(rel ${data_files})
    if(rel STREQUAL "CMakeLists.txt")
        continue()
    endif()
    # Recipes are read by the generators below; only what they make is staged.
    if(rel MATCHES "\\.recipe$")
        continue()
    endif()
    get_filename_component(rel_dir ${rel} DIRECTORY)
    if(rel MATCHES "\\.def\\.src$")
        # Packed last, once every data file its hash value covers is staged.
        list(APPEND version_sources ${rel})
    elseif(rel MATCHES "\\.utf8$")
        string(REGEX REPLACE "\\.utf8$" "" out_rel ${rel})
        set(out ${RUN_DIR}/${out_rel})
        if(NOT EXISTS ${out} OR ${SOURCE_DIR}/${rel} IS_NEWER_THAN ${out})
            file(MAKE_DIRECTORY ${RUN_DIR}/${rel_dir})
            execute_process(COMMAND ${UTF16TABLE} ${SOURCE_DIR}/${rel} ${out} RESULT_VARIABLE rc)
            if(NOT rc EQUAL 0)
                message(FATAL_ERROR "converting ${rel} failed")
            endif()
        endif()
    else()
        set(out ${RUN_DIR}/${rel})
        if(NOT EXISTS ${out} OR ${SOURCE_DIR}/${rel} IS_NEWER_THAN ${out})
            file(MAKE_DIRECTORY ${RUN_DIR}/${rel_dir})
            file(COPY ${SOURCE_DIR}/${rel} DESTINATION ${RUN_DIR}/${rel_dir})
        endif()
    endif()
endforeach()

# Generated scene files and their pictures. The tool rewrites only files whose bytes changed, so
# running it on every staging keeps the tree incremental.
if(DEFINED SCENEGEN)
    execute_process(COMMAND ${SCENEGEN} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "generating the scene files failed")
    endif()
endif()

# The mouse cursors and the picture of the replay cursor, rewritten the same way.
if(DEFINED CURSORGEN)
    execute_process(COMMAND ${CURSORGEN} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "generating the cursor files failed")
    endif()
endif()

# The pictures of the bundled GUI layers, rewritten the same way.
if(DEFINED MENUPICGEN)
    execute_process(COMMAND ${MENUPICGEN} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "generating the GUI layer pictures failed")
    endif()
endif()

# The sounds, made from data/audio/sounds.recipe with sox, espeak-ng and oggenc into audio/. The
# tool keeps files newer than the recipes, so staging again costs nothing.
if(DEFINED AUDIOGEN)
    execute_process(COMMAND python3 ${AUDIOGEN} ${SOURCE_DIR}/audio/sounds.recipe ${RUN_DIR}/audio RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "making the sounds failed (scripts/deps.sh installs sox, espeak-ng and vorbis-tools)")
    endif()
endif()

# The ground's effects (shader/GroundTile.fx), written from the template of tools/groundfx.
if(DEFINED GROUNDFX)
    execute_process(COMMAND python3 ${GROUNDFX} ${RUN_DIR}/shader RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "writing the ground's effects failed")
    endif()
endif()

# The free-play park's level file: its terrain block is written by the game's own saver over the
# data staged above, so it always matches the reader. Unchanged files are left as they are.
if(DEFINED LEVELTERRAIN)
    execute_process(COMMAND ${LEVELTERRAIN} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "writing the free-play level's terrain failed")
    endif()
endif()

# The default profile's user file, read at a first start before any user exists.
if(DEFINED DEFAULTUSER)
    execute_process(COMMAND ${DEFAULTUSER} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "writing the default user file failed")
    endif()
endif()

# The sprites of the icon and indication atlases.
if(DEFINED SPRITEGEN)
    execute_process(COMMAND ${SPRITEGEN} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "generating the atlas sprites failed")
    endif()
endif()

# The window icon, named after the window title, next to the executable.
if(DEFINED ICONGEN)
    execute_process(COMMAND ${ICONGEN} ${RUN_DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "writing the window icon failed")
    endif()
endif()

# The GUI font the standard values name ("DejaVu Sans"), from Debian's fonts-dejavu-core
# (scripts/deps.sh installs it), with its licence beside it. Fonts load as "font\<face>.ttf".
if(DEFINED DEJAVUDIR)
    set(font_source ${DEJAVUDIR}/DejaVuSans.ttf)
    if(NOT EXISTS ${font_source})
        message(FATAL_ERROR "${font_source} is missing (scripts/deps.sh installs fonts-dejavu-core)")
    endif()
    set(font_out "${RUN_DIR}/font/DejaVu Sans.ttf")
    if(NOT EXISTS "${font_out}" OR ${font_source} IS_NEWER_THAN "${font_out}")
        file(MAKE_DIRECTORY ${RUN_DIR}/font)
        configure_file(${font_source} "${font_out}" COPYONLY)
    endif()
    if(EXISTS ${DEJAVUCOPYRIGHT})
        configure_file(${DEJAVUCOPYRIGHT} ${RUN_DIR}/font/DejaVu-LICENSE.txt COPYONLY)
    endif()
endif()

# The version files, read packed only. Their hash value covers staged data files, so they are
# packed on every staging, after everything else; packdef leaves an unchanged file alone.
foreach(rel ${version_sources})
    string(REGEX REPLACE "\\.src$" "" out_rel ${rel})
    execute_process(COMMAND ${PACKDEF} ${SOURCE_DIR}/${rel} ${RUN_DIR}/${out_rel} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "packing ${rel} failed")
    endif()
endforeach()
