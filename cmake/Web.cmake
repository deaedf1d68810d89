# The browser build (preset `web`, emscripten): the same libraries as the desktop, the game's
# own code unchanged, and the targets' own backends: the store's writer, the HTTP client and
# the browser opener, the fonts and the shader version line. Dependencies come from
# build/web-deps (scripts/build-web-deps.sh); the page's shell is web/shell.html.
set(MF_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Prefix of the web dependencies")
set(MF_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
if(NOT EXISTS "${MF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "web dependencies missing in ${MF_WEB_DEPS}: run scripts/build-web-deps.sh")
endif()

# The shims go first: they stand in for what the toolchain's libc++ lacks.
set(MF_WEB_INCLUDES ${CMAKE_SOURCE_DIR}/web/shims ${CMAKE_SOURCE_DIR})
set(MF_WEB_DEP_INCLUDES
  ${MF_WEB_DEPS}/include/SDL2  # before emscripten's own old sysroot/include/SDL
  ${MF_WEB_DEPS}/include
  ${MF_WEB_DEPS}/include/bullet
  ${MF_WEB_DEPS}/include/recastnavigation)
# Exceptions are WebAssembly's own (-fwasm-exceptions): emscripten's default routes every call
# that may throw through a JavaScript trampoline, which made the frame several times slower.
set(MF_WEB_EH -fwasm-exceptions)
set(MF_WEB_SIMD -msimd128)
# clang 14 warns at every coroutine that the shim's std::experimental names are deprecated:
# they are the toolchain's only coroutine support.
set(MF_WEB_FLAGS ${MF_WEB_EH} ${MF_WEB_SIMD} -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)

# Files whose browser version lives in a web/ folder beside them, or that the page has no use for.
set(MF_WEB_EXCLUDE
  "platform/services/CurlHttpClient\\.cpp$" "platform/services/XdgUrlOpener\\.cpp$"
  "platform/services/DesktopServices\\.cpp$" "platform/store/StoreWriter\\.cpp$"
  "app/window/FontFinder\\.cpp$" "app/window/GlTarget\\.cpp$" "app/window/BackgroundTask\\.cpp$" "app/window/LeakSuppressions\\.cpp$"
  "app/main\\.cpp$" "app/ReportPlotter\\.cpp$")

function(mf_web_module name)
  set(files "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  foreach(pattern IN LISTS MF_WEB_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${files})
  target_include_directories(${name} PRIVATE ${MF_WEB_INCLUDES})
  target_include_directories(${name} SYSTEM PRIVATE ${MF_WEB_DEP_INCLUDES})
  target_compile_options(${name} PRIVATE ${MF_WEB_FLAGS})
  target_compile_definitions(${name} PRIVATE MF_ASSETS_DIR="/assets" MF_VERSION="${PROJECT_VERSION}")
endfunction()

mf_web_module(mfw_platform platform)
mf_web_module(mfw_kit kit)
mf_web_module(mfw_game game)
# The command line's own front ends (sim reports, the drive loop) stay: the driver and the
# session live among them.
mf_web_module(mfw_app app)

set(MF_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
# SHELL: keeps CMake from folding the repeated --preload-file options into one.
set(MF_WEB_PACK "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(f IN LISTS MF_WEB_FONTS)
  get_filename_component(fname ${f} NAME)
  list(APPEND MF_WEB_PACK "SHELL:--preload-file ${f}@/fonts/${fname}")
endforeach()

# The page's own script beside the linked files; copied by itself, so that changing it
# relinks nothing.
function(mf_web_page_script target dir)
  add_custom_command(OUTPUT ${dir}/page.js DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page.js ${dir}/page.js)
  add_custom_target(${target}_script DEPENDS ${dir}/page.js)
  add_dependencies(${target} ${target}_script)
endfunction()

# The page: index.{html,js,wasm,data} in `dir`.
function(mf_web_page target dir)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${dir})
  target_link_options(${target} PRIVATE
    # Components register their types from static initialisers: every object file is linked.
    "LINKER:--whole-archive" $<TARGET_FILE:mfw_platform> $<TARGET_FILE:mfw_kit> $<TARGET_FILE:mfw_game>
    $<TARGET_FILE:mfw_app> "LINKER:--no-whole-archive"
    ${MF_WEB_EH} -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/runtime.js"
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_mf_drive,_mf_fetch_done,_mf_game_time
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS,IDBFS
    -lidbfs.js ${MF_WEB_PACK} "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html")
  target_link_libraries(${target} PRIVATE mfw_platform mfw_kit mfw_game mfw_app
    ${MF_WEB_DEPS}/lib/libSDL2_ttf.a ${MF_WEB_DEPS}/lib/libfreetype.a ${MF_WEB_DEPS}/lib/libSDL2.a
    ${MF_WEB_DEPS}/lib/libBulletDynamics.a ${MF_WEB_DEPS}/lib/libBulletCollision.a ${MF_WEB_DEPS}/lib/libLinearMath.a
    ${MF_WEB_DEPS}/lib/libDetourCrowd.a ${MF_WEB_DEPS}/lib/libDetour.a ${MF_WEB_DEPS}/lib/libRecast.a
    ${MF_WEB_DEPS}/lib/libsqlite3.a ${MF_WEB_DEPS}/lib/libz.a uuid)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html
    ${CMAKE_SOURCE_DIR}/web/runtime.js)
  mf_web_page_script(${target} ${dir})
endfunction()

mf_web_page(mergefront_web ${MF_WEB_OUT})
# The same page with the functions' names kept, for a profiler (bench/web_profile.mjs); built
# only when asked for.
mf_web_page(mergefront_web_names ${CMAKE_BINARY_DIR}/names)
set_target_properties(mergefront_web_names PROPERTIES EXCLUDE_FROM_ALL TRUE)
target_link_options(mergefront_web_names PRIVATE --profiling-funcs)

# The browser's HTTP client checked under node against a loopback server (tests/web/fetch_test.mjs).
add_executable(web_fetch_check ${CMAKE_SOURCE_DIR}/tests/web/fetch/FetchHttpClientCheck.cpp)
target_include_directories(web_fetch_check PRIVATE ${MF_WEB_INCLUDES})
target_include_directories(web_fetch_check SYSTEM PRIVATE ${MF_WEB_DEP_INCLUDES})
target_compile_options(web_fetch_check PRIVATE ${MF_WEB_FLAGS})
set_target_properties(web_fetch_check PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
target_link_libraries(web_fetch_check PRIVATE mfw_platform)
target_link_options(web_fetch_check PRIVATE ${MF_WEB_EH} -sENVIRONMENT=node -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0 -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_mf_fetch_done)
