# Settings of the Windows cross build that every target shares.

# The static third-party libraries (scripts/windows/build-libs.sh) are found in the
# toolchain's prefix; their headers are searched before MinGW's own.
include_directories(SYSTEM ${VANTREL_MINGW_PREFIX}/include)
link_directories(${VANTREL_MINGW_PREFIX}/lib)

# nlohmann-json is header-only: the model reads Debian's copy through a folder of its own
# (the cross compiler must not search /usr/include, whose glibc headers are not Windows').
set(VANTREL_JSON_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${VANTREL_JSON_INCLUDE})
if(NOT EXISTS ${VANTREL_JSON_INCLUDE}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${VANTREL_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
include_directories(SYSTEM ${VANTREL_JSON_INCLUDE})

# M_PI and friends under -std=c++20; FLAC's headers for its static library.
add_compile_definitions(_USE_MATH_DEFINES FLAC__NO_DLL)

# JUCE's codecs and image loaders, linked statically (Debian's JUCE carries none of them).
set(VANTREL_WINDOWS_CODEC_LIBS png16 jpeg FLAC vorbisenc vorbisfile vorbis ogg z)
