# Parsers of the game application: the level table and the profile file.
# Their files are compiled for these targets alone: linking game_app would
# build the whole game application for two readers.
add_library(fuzz_game_files OBJECT ${PROJECT_SOURCE_DIR}/game/app/LevelTable.cpp
            ${PROJECT_SOURCE_DIR}/game/app/PlayerProfile.cpp ${PROJECT_SOURCE_DIR}/game/app/ProfileManager.cpp)
target_link_libraries(fuzz_game_files PRIVATE plix_options)
plix_fuzz_target(level_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/game/LevelTableFuzz.cpp
                 LIBS fuzz_game_files plix_app plix_platform plix_util)
plix_fuzz_target(profile_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/game/ProfileFileFuzz.cpp
                 LIBS fuzz_game_files plix_app plix_platform plix_util)
