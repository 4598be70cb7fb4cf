# Parsers of the shop floor: the environment file, compiled for its target
# alone (the shop floor's library would build the whole floor for it).
plix_fuzz_target(environment_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/board/EnvironmentFileFuzz.cpp ${PROJECT_SOURCE_DIR}/game/board/EnvironmentFile.cpp)
