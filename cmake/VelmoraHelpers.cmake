# Shared build helpers for Velmora's libraries, modules, tests and benchmarks.

# The version script every module links with: only the three entry points stay global.
set(VELMORA_MODULE_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/module-exports.map)
set(VELMORA_MODULE_EXPORTS_CHECK ${CMAKE_CURRENT_LIST_DIR}/CheckModuleExports.cmake)

# velmora_module(<Name> SOURCES ... [LIBS ...])
# A module library loaded at run time by base name: <Name>.so in the application
# directory, hidden visibility, exporting only CheckModule, LoadImplObjects and ClearModule.
function(velmora_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${name})
  velmora_module_code(${name})
  # EXPORTS names symbols a module exports besides its three entry points
  # (a Qt plug-in's entry points); the module then gets a version script of its own.
  set(exports_map ${VELMORA_MODULE_EXPORTS_MAP})
  if(ARG_EXPORTS)
    set(exports_map ${CMAKE_CURRENT_BINARY_DIR}/module-exports-${name}.map)
    list(JOIN ARG_EXPORTS ";\n    " extra)
    file(READ ${VELMORA_MODULE_EXPORTS_MAP} map_text)
    string(REPLACE "ClearModule;" "ClearModule;\n    ${extra};" map_text "${map_text}")
    file(WRITE ${exports_map} "${map_text}")
  endif()
  target_link_options(${name} PRIVATE
    "LINKER:--version-script=${exports_map}"
    "LINKER:--no-undefined")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports_map})
  # A module's own directory comes first when its dependencies are looked up.
  set_property(TARGET ${name} PROPERTY BUILD_RPATH "$ORIGIN" ${CMAKE_BUILD_RPATH})
  # Every module carries its own copy of the bus contract code (entry points,
  # object registry, event bus and pool templates).
  if(TARGET foundation)
    target_link_libraries(${name} PRIVATE foundation)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Checked once the whole project is read: no module links another module.
  set_property(GLOBAL APPEND PROPERTY VELMORA_MODULES ${name})
  get_property(check_deferred GLOBAL PROPERTY VELMORA_MODULE_LINK_CHECK_DEFERRED)
  if(NOT check_deferred)
    set_property(GLOBAL PROPERTY VELMORA_MODULE_LINK_CHECK_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_check_module_links)
  endif()
  # A test fails when the module exports anything beyond its three entry
  # points and its EXPORTS.
  string(REPLACE ";" "," extra_list "${ARG_EXPORTS}")
  add_test(NAME module-exports-${name}
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${name}> -DNM=${CMAKE_NM} "-DEXTRA=${extra_list}"
            -P ${VELMORA_MODULE_EXPORTS_CHECK})
  set_tests_properties(module-exports-${name} PROPERTIES LABELS unit)
endfunction()

# velmora_module_code(<target>): compiles <target>'s sources as a module's code:
# hidden visibility, and a module's own statics (its object registry above all)
# never merged with another module's by the dynamic linker.
function(velmora_module_code target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -fno-gnu-unique)
endfunction()

# velmora_module_parts(<name> SOURCES ... [LIBS ...])
# A module's parts compiled once, as module code, for the module and for the
# tests that reach its classes: the module links the object library
# <name>_objects whole (its objects register their creators as they load);
# tests, probes and benchmarks link the static library <name> of the same
# objects and take only what they use.
function(velmora_module_parts name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  velmora_module_code(${name}_objects)
  target_link_libraries(${name}_objects PUBLIC ${ARG_LIBS})
  add_library(${name} STATIC EXCLUDE_FROM_ALL)
  target_link_libraries(${name} PUBLIC ${name}_objects)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# velmora_check_module_links(): fails the configuration when a module links
# another module's library, directly or through any library it links. Modules
# reach each other through the bus only; a module may link foundation, the
# services' contract libraries, formkit, chronica, toolgrain, bedrock and the
# platform stand-ins. Run by velmora_module once every target is known.
function(velmora_check_module_links)
  get_property(modules GLOBAL PROPERTY VELMORA_MODULES)
  foreach(module ${modules})
    # Breadth-first over the link graph, remembering how each library was reached.
    set(queue ${module})
    set(seen ${module})
    set(path_${module} ${module})
    while(queue)
      list(POP_FRONT queue current)
      get_target_property(direct ${current} LINK_LIBRARIES)
      get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
      foreach(item IN LISTS direct usage)
        # $<LINK_ONLY:x> and the directory markers CMake adds to links made elsewhere.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        string(REGEX REPLACE "::@\\(.*\\)$" "" item "${item}")
        if(item STREQUAL "" OR item MATCHES "^\\$<" OR item MATCHES "^::@" OR NOT TARGET ${item})
          continue()
        endif()
        if(item IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${item})
        set(path_${item} "${path_${current}} -> ${item}")
        if(item IN_LIST modules)
          message(FATAL_ERROR "Module ${module} links the module ${item}:\n  ${path_${item}}\n"
            "Modules reach each other through the service bus only; a module may link foundation, "
            "the services' contract libraries, formkit, chronica, toolgrain, bedrock and the platform stand-ins.")
        endif()
        get_target_property(imported ${item} IMPORTED)
        if(NOT imported)
          list(APPEND queue ${item})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# velmora_contract(<service> SOURCES ...)
# The contract library of one service in services/<service>: its records,
# interfaces, events, bus names and typed proxy, as the static library
# services_<service>. Like foundation it is compiled into the module that
# provides the service and into every caller.
function(velmora_contract service)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  set(target services_${service})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${target} PUBLIC foundation)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_compile_options(${target} PRIVATE -fno-gnu-unique)
endfunction()

# velmora_test(<name> LABELS ... SOURCES ... [LIBS ...] [ENV ...])
# A GoogleTest binary registered with CTest. Tests labelled 'offscreen' run with
# the offscreen Qt platform.
function(velmora_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A test program's sources are compiled a few at a time as one unit: most of
  # each source's compile goes to the same GoogleTest, Qt and module headers.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    UNITY_BUILD ${VELMORA_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
  if(VELMORA_UNITY_TESTS)
    # Included into a unit, a source counts as a header to GCC, which then warns of
    # every test whose fixture lies in an unnamed namespace.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  set(env "VELMORA_APP_DIR=${VELMORA_APP_DIR}" ${ARG_ENV})
  if(VELMORA_SANITIZE STREQUAL "thread")
    # Qt is not built for the sanitizer: its own hand-offs are suppressed by a reviewed list.
    # A suppression matches only a stack the sanitizer still holds: with its default history a
    # busy pool thread's earlier write (a queued signal's argument copy) is often forgotten by the
    # time the GUI thread reads it, and the report, left without that stack, escapes its entry.
    list(APPEND env "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp:history_size=7")
  elseif(VELMORA_SANITIZE STREQUAL "address")
    # Undefined behaviour fails the test like a memory fault does (by default it is only
    # printed); leaks inside the system's libraries are suppressed by a reviewed list.
    # The leak checker keeps no record of dynamic TLS blocks: it takes a block that starts
    # 16 bytes into a page for one of glibc 2.19's, reads the heap chunk's header in front
    # of it as that block's range and crashes scanning it as the process ends (a library of
    # ours with a few bytes of TLS, loaded with a module and used by the main thread, about
    # one run in six). With this glibc the record never holds a true size anyway: a block
    # lies in the static TLS, which is scanned with its thread, or is a plain heap chunk.
    list(APPEND env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp:intercept_tls_get_addr=0")
  endif()
  if("offscreen" IN_LIST ARG_LABELS)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # List-valued properties (several labels, several variables) do not survive the
  # discovery script, so they are applied by a file CTest reads after the discovered tests.
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    LABELS [==[${ARG_LABELS}]==]\n"
    "    ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# velmora_bench(<name> SOURCES ... [LIBS ...]): a benchmark program bench_<topic>,
# labelled 'bench' and left out of the default test run. It ends with one line per
# target, printed with Bench::PrintTarget (<BenchTarget.h>).
function(velmora_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT name MATCHES "^bench_[a-z0-9_]+$")
    message(FATAL_ERROR "benchmark programs are named bench_<topic>, not '${name}'")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  # A run counts only when it printed its target lines (met or missed alike).
  set_tests_properties(${name} PROPERTIES LABELS bench
    PASS_REGULAR_EXPRESSION "target [^\n]+: [^\n]+ vs [^\n]+ -> (met|missed)")
endfunction()

# velmora_translations(<module> <file>.ts ... [SCAN <folder> ...])
# Compiles translation sources named <anything>_<code>.ts into
# ${VELMORA_APP_DIR}/Languages/Language_<code>/<module>_<code>.qm; all files of
# one code go into one .qm, so a module can keep its texts in several files.
# SCAN names the source folders whose tr() texts the module translates (default:
# the calling folder). Targets: <module>_translations (built by default) and
# <module>_lupdate, which adds the scanned folders' new texts to the .ts files
# (marked unfinished) and drops the texts no source uses any more. The test
# translations-<module> fails while a scanned text has no finished translation.
function(velmora_translations module)
  cmake_parse_arguments(ARG "" "" "SCAN" ${ARGN})
  set(ts_files)
  foreach(ts ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(ts ${ts} ABSOLUTE)
    list(APPEND ts_files ${ts})
  endforeach()
  set(scan)
  foreach(dir ${ARG_SCAN})
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND scan ${dir})
  endforeach()
  if(NOT scan)
    set(scan ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(codes)
  foreach(ts ${ts_files})
    get_filename_component(name ${ts} NAME_WE)
    if(NOT name MATCHES "_([A-Za-z]+)$")
      message(FATAL_ERROR "${ts}: translation file names end in _<language code>.ts")
    endif()
    set(code ${CMAKE_MATCH_1})
    list(APPEND codes ${code})
    list(APPEND ts_${code} ${ts})
  endforeach()
  list(REMOVE_DUPLICATES codes)
  set(outputs)
  foreach(code ${codes})
    set(dir ${VELMORA_APP_DIR}/Languages/Language_${code})
    set(qm ${dir}/${module}_${code}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND Qt5::lrelease -silent ${ts_${code}} -qm ${qm}
      DEPENDS ${ts_${code}}
      COMMENT "Translations ${module}_${code}.qm" VERBATIM)
    list(APPEND outputs ${qm})
  endforeach()
  add_custom_target(${module}_translations ALL DEPENDS ${outputs})

  velmora_lupdate_includes(includes)
  add_custom_target(${module}_lupdate
    COMMAND Qt5::lupdate -silent -locations none -no-obsolete ${includes} ${scan} -ts ${ts_files}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Refreshing the texts of ${module}'s translations" VERBATIM)

  # Read by tests/velmora-translations once every folder is configured.
  set_property(GLOBAL APPEND PROPERTY VELMORA_TRANSLATION_MODULES ${module})
  set_property(GLOBAL PROPERTY VELMORA_TRANSLATION_TS_${module} ${ts_files})
  set_property(GLOBAL PROPERTY VELMORA_TRANSLATION_SCAN_${module} ${scan})
endfunction()

# velmora_qt_translation(<code> <Qt locale>): Qt's own texts (standard buttons, file
# dialogs, edit menus) for the translation module "qt", from Debian's
# qttranslations5-l10n: qtbase_<Qt locale>.qm copied as
# Languages/Language_<code>/qt_<code>.qm (qt_<Qt locale>.qm itself only names its
# parts, which would then be looked for beside the copy).
function(velmora_qt_translation code locale)
  get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
  execute_process(COMMAND ${qmake} -query QT_INSTALL_TRANSLATIONS
    OUTPUT_VARIABLE qt_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(source ${qt_dir}/qtbase_${locale}.qm)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: run scripts/install-deps.sh (package qttranslations5-l10n)")
  endif()
  set(dir ${VELMORA_APP_DIR}/Languages/Language_${code})
  add_custom_command(OUTPUT ${dir}/qt_${code}.qm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/qt_${code}.qm
    DEPENDS ${source}
    COMMENT "Translations qt_${code}.qm" VERBATIM)
  add_custom_target(qt_${code}_translations ALL DEPENDS ${dir}/qt_${code}.qm)
endfunction()

# velmora_lupdate_includes(<out>): -I arguments that let lupdate resolve the
# project's includes (<formkit/...> from the checkout, <chronica/...> and the
# like from each folder's include/), so tr() texts get their class's full context.
function(velmora_lupdate_includes out)
  file(GLOB found LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*/include ${CMAKE_SOURCE_DIR}/*/*/include)
  set(args -I ${CMAKE_SOURCE_DIR})
  foreach(dir ${found})
    # Build trees inside the checkout hold include folders of their own.
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" top "${rel}")
    if(IS_DIRECTORY ${dir} AND NOT EXISTS ${CMAKE_SOURCE_DIR}/${top}/CMakeCache.txt)
      list(APPEND args -I ${dir})
    endif()
  endforeach()
  set(${out} ${args} PARENT_SCOPE)
endfunction()

# velmora_add_part_folders(): adds every subfolder of the current folder that has a
# CMakeLists.txt, in name order (for folders made of independent parts).
function(velmora_add_part_folders)
  # A folder that gets its CMakeLists.txt configures the build again by itself.
  file(GLOB markers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  file(GLOB parts LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT parts)
  foreach(part ${parts})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${part} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${part}/CMakeLists.txt)
      add_subdirectory(${part})
    endif()
  endforeach()
endfunction()

# velmora_build_tool(<target>): a program the build itself runs (typesetting, rendering
# art) is built without the sanitizers: it is no code under test, and a report of its
# own (a leak inside Qt at its exit) would stop the build.
function(velmora_build_tool target)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${target} ${property})
    if(options)
      list(FILTER options EXCLUDE REGEX "^-fsanitize=|^-fno-omit-frame-pointer$|^-shared-libsan$")
      set_property(TARGET ${target} PROPERTY ${property} ${options})
    endif()
  endforeach()
endfunction()

# velmora_sanitizer_runtime(<var>): the path of this build's sanitizer runtime (ASan or
# TSan) in <var>, empty without one. Tests that preload libraries into a program put it
# first, as the runtime must be the first library of the process.
function(velmora_sanitizer_runtime var)
  set(path "")
  if(VELMORA_SANITIZE STREQUAL "address" OR VELMORA_SANITIZE STREQUAL "thread")
    if(VELMORA_SANITIZE STREQUAL "address")
      set(runtime libasan.so)
    else()
      set(runtime libtsan.so)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# velmora_add_area_folders(): adds every subfolder of the current folder that has a
# CMakeLists.txt and is named <deliverable> or <deliverable>-<what>, when that
# deliverable is among VELMORA_FOLDERS (tests and benchmarks follow the folder filter).
function(velmora_add_area_folders)
  file(GLOB markers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT areas)
  foreach(area ${areas})
    string(REGEX REPLACE "-.*" "" owner "${area}")
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${area} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt
       AND owner IN_LIST VELMORA_FOLDERS)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()

# velmora_fuzz(<name> SOURCES … LIBS … CORPUS <dir>)
# A fuzz target: SOURCES define LLVMFuzzerTestOneInput. Built with libFuzzer
# under clang, otherwise with the project's own driver
# (tests/support/FuzzMain.cpp, the same arguments). The corpus replays in the
# default run (<name>_corpus, label unit); a bounded run of 60 s is the test
# <name>, label fuzz, left out of the default run like the benchmarks. New
# inputs libFuzzer finds go to the build tree, never into the sources.
# ARGS: options for every run of the target, its corpus replay included (for
# example the bounds one input may take: -timeout=S -rss_limit_mb=M).
function(velmora_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;ARGS" ${ARGN})
  # A replay of nothing would pass whatever the target does.
  file(GLOB corpus_inputs ${ARG_CORPUS}/*)
  if(NOT corpus_inputs)
    message(FATAL_ERROR "velmora_fuzz(${name}): the corpus '${ARG_CORPUS}' holds no input")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/FuzzMain.cpp)
    target_link_libraries(${name} PRIVATE OpenSSL::Crypto) # the crashing input's file name
  endif()
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}-found)
  file(MAKE_DIRECTORY ${found})
  add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${ARG_ARGS} ${ARG_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES LABELS unit TIMEOUT 120)
  add_test(NAME ${name} COMMAND ${name} -max_total_time=60 ${ARG_ARGS} ${found} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  if(VELMORA_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # libFuzzer's own C++ runtime is loaded before the shared sanitizer runtime,
    # which still intercepts every allocation; a target may compile the code it
    # fuzzes in again for coverage, so the library's copy of its classes is a
    # known double definition.
    set_tests_properties(${name}_corpus ${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=verify_asan_link_order=0:detect_odr_violation=0")
  endif()
endfunction()
