# JUCE's modules, compiled once per side and linked by every target that uses them,
# and the settings every JUCE-based library of ours shares.
#
# JUCE's modules are CMake interface libraries: each target that links one compiles the
# module's sources itself. So they are linked (PRIVATE) by two static libraries only:
#   vantrel_juce          the plug-in side: every module the plug-in, its editors, the app
#                         and the tools use, compiled with the plug-in's own definitions
#                         (its name, codes and formats, copied from the plug-in target by
#                         src/entry). Every JUCE-based layer links it.
#   vantrel_juce_hosting  the host side: the plug-in hosting of JUCE's audio processors,
#                         for host_tests and vantrel-soak, which load the built bundles;
#                         the plug-in itself stays free of hosting code.
# Each passes on (INTERFACE) the include folders and definitions its objects were compiled
# with, so the code that links it reads the headers the same way.

# The include folders and definitions `target` is compiled with become what it passes on.
function(vantrel_pass_on_juce_settings target)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    # As JUCE builds a plug-in's code: position-independent, hidden symbols.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

add_library(vantrel_juce STATIC)
target_link_libraries(vantrel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags)
if(VANTREL_WINDOWS)
    # The same codecs and image loaders, built statically for Windows.
    target_link_libraries(vantrel_juce PUBLIC ${VANTREL_WINDOWS_CODEC_LIBS})
else()
    target_link_libraries(vantrel_juce
        PUBLIC
            # The system libraries juce_add_plugin would link to the target compiling the
            # modules: curl (the update check), libpng and libjpeg (Debian's JUCE uses them).
            juce::pkgconfig_JUCE_CURL_LINUX_DEPS
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
            # Debian's JUCE leaves out its bundled codecs and links none of these itself.
            FLAC vorbisenc vorbisfile vorbis ogg curl)
endif()
# On Windows JUCE reaches the network through WinInet, and there is no JACK.
set(on_linux $<IF:$<BOOL:${VANTREL_WINDOWS}>,0,1>)
target_compile_definitions(vantrel_juce PRIVATE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=${on_linux}
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_JACK=${on_linux}
    # Every JUCE source sees the LV2 identity, not only the LV2 wrapper (Debian's
    # JUCE otherwise falls back to the bare product name elsewhere).
    JucePlugin_LV2URI="${VANTREL_LV2_URI}")
vantrel_pass_on_juce_settings(vantrel_juce)

add_library(vantrel_juce_hosting STATIC)
target_link_libraries(vantrel_juce_hosting
    PRIVATE juce::juce_audio_processors
    PUBLIC juce::juce_recommended_config_flags)
if(VANTREL_WINDOWS)
    target_link_libraries(vantrel_juce_hosting PUBLIC ${VANTREL_WINDOWS_CODEC_LIBS})
else()
    target_link_libraries(vantrel_juce_hosting PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS ${CMAKE_DL_LIBS})
endif()
target_compile_definitions(vantrel_juce_hosting PRIVATE
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=${on_linux}
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
vantrel_pass_on_juce_settings(vantrel_juce_hosting)

# JUCE's headers, precompiled once per target that includes them: each of our files
# otherwise reads them anew, seconds a file. `CORE` is the set the storage layer may use.
set(VANTREL_JUCE_CORE_HEADERS
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>)
set(VANTREL_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h> <juce_audio_utils/juce_audio_utils.h>
    <juce_gui_extra/juce_gui_extra.h>)
set(VANTREL_JUCE_HOSTING_HEADERS <juce_audio_processors/juce_audio_processors.h>)

# Warnings as errors for our own code (JUCE's module sources are compiled elsewhere).
# The fuzz build's clang warns of a few more things in them, which must not keep the
# fuzzers from building.
set(VANTREL_JUCE_CODE_WARNINGS -Wall -Wextra -Wshadow -Werror -Wno-error=deprecated-declarations
    $<$<BOOL:${VANTREL_FUZZ}>:-Wno-error>)

# Precompiles JUCE's headers for `target` (HEADERS ...), or reuses those precompiled for
# `FROM`, a target compiled with the same flags: precompiling JUCE's headers costs several
# sources' worth, so the test programs share plugin_tests'. GCC takes a header precompiled
# for another target of the same kind (clang, the fuzz build's compiler, wants the same
# definitions to the letter: there each target precompiles its own). A target of one
# source would read the headers once anyway and precompiles none of its own.
function(vantrel_precompile_juce_headers target)
    cmake_parse_arguments(ARG "" "FROM" "HEADERS" ${ARGN})
    if(ARG_FROM AND NOT ARG_FROM STREQUAL target AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER 1)
        target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
    endif()
endfunction()

# A library of ours built on JUCE: its layer's sources, its warnings, JUCE's headers
# precompiled (HEADERS CORE for the storage layer's smaller set).
function(vantrel_juce_library target)
    cmake_parse_arguments(ARG "" "HEADERS" "" ${ARGN})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    target_compile_options(${target} PRIVATE ${VANTREL_JUCE_CODE_WARNINGS})
    if(ARG_HEADERS STREQUAL "CORE")
        vantrel_precompile_juce_headers(${target} HEADERS ${VANTREL_JUCE_CORE_HEADERS})
    else()
        vantrel_precompile_juce_headers(${target} HEADERS ${VANTREL_JUCE_HEADERS})
    endif()
endfunction()
