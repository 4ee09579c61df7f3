# add_qtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One QtTest executable, one CTest test, run headless.
#
# Time limits by label, in seconds: a test fails once it runs longer than the largest limit
# among its labels, a test without a label gets the unit limit. The limits leave room for a
# machine loaded several times over its cores; the sanitizers make every test several times
# slower. "window" marks the suites that build the program's windows for their cases.
if(ZR_SANITIZE)
  set(ZR_TEST_LIMIT_unit 120)
  set(ZR_TEST_LIMIT_usb 600)
  set(ZR_TEST_LIMIT_window 900)
else()
  set(ZR_TEST_LIMIT_unit 60)
  set(ZR_TEST_LIMIT_usb 120)
  set(ZR_TEST_LIMIT_window 300)
endif()

function(add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT T_SOURCES)
    set(T_SOURCES ${name}.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
  zr_target_defaults(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(env QT_QPA_PLATFORM=offscreen ${T_ENV})
  set(limit ${ZR_TEST_LIMIT_unit})
  foreach(label IN LISTS T_LABELS)
    if(DEFINED ZR_TEST_LIMIT_${label} AND ZR_TEST_LIMIT_${label} GREATER limit)
      set(limit ${ZR_TEST_LIMIT_${label}})
    endif()
  endforeach()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${limit})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
