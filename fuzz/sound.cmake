# The sample file readers of the sound manager: WAV, Ogg Vorbis and Sun audio.
# Their shared part is compiled once for the three.
add_library(sound_fuzz_common OBJECT ${CMAKE_CURRENT_LIST_DIR}/sound/SoundFuzzCommon.cpp)
target_link_libraries(sound_fuzz_common PRIVATE plix_options plix_sound plix_resources plix_platform)
foreach(kind wav ogg au)
  plix_fuzz_target(sound_${kind} SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound/Sound_${kind}Fuzz.cpp
                   LIBS sound_fuzz_common plix_sound plix_resources plix_platform)
endforeach()
# Streamed songs through the music layer.
plix_fuzz_target(song_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound/SongStreamFuzz.cpp
                 LIBS plix_sound plix_platform)
