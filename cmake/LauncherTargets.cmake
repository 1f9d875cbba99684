# Common settings for the project's own targets (not for third-party code).

# The layers of the program, lowest first. Each may include the headers of those before it
# and never those after it: a library of a layer sees a folder of links to its own source
# folder and the folders below it (build/<tree>/layers/<layer>/), so including a header of a
# higher layer fails to build. Tests, benchmarks and fuzz targets see the whole tree.
set(LAUNCHER_LAYERS services frame launcher app)

function(launcher_layer_view layer out)
  list(FIND LAUNCHER_LAYERS ${layer} position)
  if(position LESS 0)
    message(FATAL_ERROR "unknown layer ${layer}")
  endif()
  set(view ${CMAKE_BINARY_DIR}/layers/${layer})
  foreach(index RANGE ${position})
    list(GET LAUNCHER_LAYERS ${index} below)
    if(NOT EXISTS ${view}/${below})
      file(MAKE_DIRECTORY ${view})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${below} ${view}/${below} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# launcher_defaults(target [layer]): warnings as errors, the platform definitions, and the
# include path: the layer's view for the program's own libraries, the whole tree otherwise.
function(launcher_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(ARGC GREATER 1)
    launcher_layer_view(${ARGV1} view)
    target_include_directories(${target} PRIVATE ${view})
    set_target_properties(${target} PROPERTIES LAUNCHER_LAYER ${ARGV1})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  if(WIN32)
    # GBK data; paths and the screen go through the wide calls.
    target_compile_definitions(${target} PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
    # Each function and datum in a section of its own, so a program linked with
    # --gc-sections keeps only what it reaches.
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    # Optimised for size: the program's time goes to the system's file and window calls,
    # not to its own code, and a small program starts sooner.
    target_compile_options(${target} PRIVATE -Os)
    # The program throws and catches nothing (app/LibraryFailures.cpp takes the runtime's
    # throws), so its own code carries no unwinding paths or type information for them. On
    # 32-bit Windows the unwinding tables (.eh_frame) serve only exceptions, so they go as
    # well; 64-bit Windows walks every stack by its tables (.pdata), which therefore stay.
    # Its statics inside functions are first reached on the window's thread alone (the
    # thread pool's work only flushes files), so their first use takes no lock: the runtime's
    # guarded initialisation would bring the POSIX thread layer and the exception runtime.
    if(ARGC GREATER 1)
      target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
      # The program is optimised as a whole when it is linked (app/CMakeLists.txt), so its
      # libraries carry the compiler's intermediate code beside their machine code; every
      # other program links the machine code as it is.
      target_compile_options(${target} PRIVATE -flto -ffat-lto-objects)
      if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables)
      endif()
    endif()
    # Reproducible: the same sources give the same bytes wherever and whenever they are
    # built. No folder of the build in the code (file names in macros and debug
    # information are written relative to the tree) and no link time in the header.
    target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                                             -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp -fno-lto)
  elseif(LAUNCHER_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# Windows tests run side by side, each on a Wine desktop of its own (a prefix and an X
# display) that cmake/wine_desktop.sh takes for it: test programs through the
# emulator (cmake/mingw-*.cmake), scripts through LAUNCHER_ON_DESKTOP before their command.
# Their time limit only catches a hung test: side by side on a busy machine a test takes
# several times as long as alone.
set(LAUNCHER_ON_DESKTOP bash ${CMAKE_CURRENT_LIST_DIR}/wine_desktop.sh)
# The longest Windows tests and about how many seconds each takes beside the others (a full
# run's "Windows tests" stage on a quiet machine), so that ctest starts them first: it keeps
# each test's time from run to run in the build tree, but a new tree (CI's clean clone) has
# none and would start the tests in the order they are made, a long one perhaps last. A
# wrong figure only changes the order.
set(LAUNCHER_TEST_SECONDS
    fault_tests=176 fault_disk_full_test=138 ended_writer_tests=123
    profile_differential_tests=114 e2e_original_weapons=110 e2e_record_faults=92
    e2e_held_files=70 launcher_flow_test=64 permission_tests=51 e2e_apply=48 load_tests=42
    apply_turn_tests=37 e2e_codepage=35 e2e_codepage_zh_TW=34 e2e_codepage_en_US=34
    e2e_codepage_ko_KR=31 e2e_codepage_ja_JP=31 e2e_xdotool=28 e2e_window=25 link_tests=24
    library_failure_tests=23 e2e_elevated_apply=22 frame_end_test=20)
function(launcher_desktop_tests)
  set_tests_properties(${ARGN} PROPERTIES TIMEOUT 900)
  foreach(name ${ARGN})
    foreach(entry ${LAUNCHER_TEST_SECONDS})
      if(entry MATCHES "^${name}=([0-9]+)$")
        set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
endfunction()

# A copy of the program for a test, from its very objects and resources, with the manifest
# given and the sources given linked before them (a function of the system's in the
# system's place, say), as the program is: statically.
function(launcher_program_copy name manifest)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc "1 24 \"${manifest}\"\n")
  add_executable(${name} WIN32 ${ARGN} $<TARGET_OBJECTS:launcher_program>
                 ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc
                 $<TARGET_OBJECTS:launcher_resources> $<TARGET_OBJECTS:frame_memory>)
  launcher_defaults(${name})
  target_link_libraries(${name} PRIVATE app_adapters)
  target_link_options(${name} PRIVATE -static)
endfunction()

# A Windows test program's sources read GoogleTest, windows.h and the standard headers from
# the header that locale_code_page_check precompiles (tests/support/CMakeLists.txt), made once
# per build instead of read anew for each source: they are most of a test source's compile.
function(launcher_test_headers target)
  target_precompile_headers(${target} REUSE_FROM locale_code_page_check)
endfunction()

# In the 32-bit build, whether x86_tests (tests/CMakeLists.txt) compiles every source given,
# objects of other targets aside. The program those sources make on their own is then not
# built there: x86_tests holds the same code compiled with the same flags.
function(launcher_in_x86_share out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT LAUNCHER_X86_SHARE_SOURCES)
    return()
  endif()
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT source MATCHES "^\\$<" AND NOT path IN_LIST LAUNCHER_X86_SHARE_SOURCES)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# A test program: GoogleTest, one ctest entry per program. Under the Windows build it runs
# under Wine, on a desktop of its own. LABELS english also runs it a second time with the
# 1252 code page; LABELS quick puts it in `./run test --quick` (a Windows test that starts no
# program but itself).
function(launcher_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT name STREQUAL "x86_tests")
    launcher_in_x86_share(shared ${T_SOURCES})
    if(shared)
      return()
    endif()
  endif()
  add_executable(${name} ${T_SOURCES})
  launcher_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
    # Every Windows test program first holds the system code page to its run's locale
    # (locale_code_page_check, in tests/support/CMakeLists.txt).
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:locale_code_page_check>)
    launcher_test_headers(${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(WIN32)
    launcher_desktop_tests(${name})
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
