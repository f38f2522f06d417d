# The browser build (emcmake cmake ... -DFM_WEB_LIBS_DIR=<libs> -DFM_HOST_BUILD_DIR=<desktop build>): the game
# as fortmerge.html, .js, .wasm and .data. The .data package holds content/, the desktop build's generated
# assets (the table file, sounds, interface art, navigation meshes) and the fonts the game draws with.
include_guard(GLOBAL)

if(NOT FM_HOST_BUILD_DIR OR NOT EXISTS ${FM_HOST_BUILD_DIR}/data/TableData.bin)
  message(FATAL_ERROR "the browser build takes its generated assets from a desktop build: -DFM_HOST_BUILD_DIR=<build> (built first)")
endif()
get_filename_component(FM_HOST_BUILD_DIR ${FM_HOST_BUILD_DIR} ABSOLUTE)
set(host_data ${FM_HOST_BUILD_DIR}/data)

# Inside the page's file system.
set(FM_CONTENT_DIR /content)
set(FM_DATA_DIR /data)
include(TableBuildId)

# Exceptions are caught in the game (bad files, refused options), so they are built in everywhere.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten 3.1.6's libc++ keeps the coroutine types in std::experimental: a <coroutine> of ours maps them.
include_directories(SYSTEM BEFORE ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

foreach(dir IN ITEMS platform foundation data units battle menus services app)
  add_subdirectory(${dir})
endforeach()

set(web_dir ${PROJECT_SOURCE_DIR}/cmake/web)
set(fonts
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
set(packed
  "${PROJECT_SOURCE_DIR}/content@/content"
  "${host_data}/Resources@/data/Resources"
  "${host_data}/Scenes@/data/Scenes"
  "${host_data}/locale@/data/locale"
  "${host_data}/TableData.bin@/data/TableData.bin")
foreach(font IN LISTS fonts)
  list(APPEND packed "${font}@${font}")
endforeach()
set(preload)
foreach(entry IN LISTS packed)
  list(APPEND preload "SHELL:--preload-file ${entry}")
endforeach()

set_target_properties(fortmerge PROPERTIES SUFFIX .html)
# Emscripten's JavaScript optimiser needs Debian's acorn, which a node from elsewhere does not look for.
set_property(TARGET fortmerge PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
target_link_options(fortmerge PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=callMain
  # The socket calls that libc brings in need these two from the wasm side (Emscripten 3.1.6).
  "-sEXPORTED_FUNCTIONS=_main,_htons,_ntohs"
  # What SDL2's audio and timers call in Emscripten's library; autoResumeAudioContext starts the sound on
  # the page's first touch, click or key, as browsers require.
  # (from a file, as the names start with a '$' that a shell would expand).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-funcs.json"
  -sENVIRONMENT=web -sMINIFY_HTML=0
  # Function names in the wasm file, so a stack in the browser's console reads.
  --profiling-funcs
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--pre-js ${web_dir}/pre.js"
  ${preload})
set_property(TARGET fortmerge APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/shell.html ${web_dir}/pre.js ${host_data}/TableData.bin)
