# Unity builds (CMAKE_UNITY_BUILD, on in the presets) compile a target's files in batches, each
# batch one translation unit: the headers are parsed once a batch instead of once a file, which
# halves the build. A file whose file-scope names clash with a neighbour's in its batch builds on
# its own: list it here. For quick rebuilds while editing one file, configure with
# -DCMAKE_UNITY_BUILD=OFF.
set(PP_UNITY_SOLO
  apps/poolpark-sim/main.cpp
  src/engine/render/ModelLoader.cpp
  src/engine/services/LocalAdService.cpp
  src/game/autopilot/GamePilot.cpp
  src/game/core/SaveManager.cpp
  src/game/poolclean/PlayerController.cpp
  src/game/ui/UIControllerOffers.cpp
  src/game/ui/UIControllerUpgrades.cpp
  tests/engine/anim/AnimatorTest.cpp
  tests/engine/render/RenderListTest.cpp
  tests/engine/services/ScriptedAdServiceTest.cpp
  tests/game/autopilot/GamePilotTest.cpp
  tests/game/camera/CameraControllerTest.cpp
  tests/game/camera/CameraFollowerTest.cpp
  tests/game/camera/CameraFramingTest.cpp
  tests/game/camera/GameObject3dUITest.cpp
  tests/game/meta/MoneyCollectorTest.cpp
  tests/game/meta/QueueControllerTest.cpp
  tests/game/monetisation/EventsDateTimeTest.cpp
  tests/game/ui/HudLayoutTest.cpp
  tests/game/ui/UIControllerTest.cpp
  tests/game/ui/UIControllerUpgradesTest.cpp)

# Source file properties belong to the folder whose CMakeLists made the target.
set(pp_unity_dirs ${PROJECT_SOURCE_DIR}/src/engine ${PROJECT_SOURCE_DIR}/src/game ${PROJECT_SOURCE_DIR}/apps)
if(POOLPARK_TESTS)
  list(APPEND pp_unity_dirs ${PROJECT_SOURCE_DIR}/tests)
endif()
if(POOLPARK_BENCH)
  list(APPEND pp_unity_dirs ${PROJECT_SOURCE_DIR}/bench)
endif()
list(TRANSFORM PP_UNITY_SOLO PREPEND ${PROJECT_SOURCE_DIR}/)
set_source_files_properties(${PP_UNITY_SOLO} DIRECTORY ${pp_unity_dirs}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
