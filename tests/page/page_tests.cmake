# The page's tests, labelled page: headless Chromium driven through the user's steps on build/page/wordswap.html
# (Python and Selenium), and a randomized comparison through the page's module in Node. They run where Emscripten,
# Chromium, its driver and Python's Selenium are installed, and not again in a sanitized build; elsewhere the build
# folder's page-tests-skipped says why, and make test prints it.
set(WORDSWAP_PAGE_SKIPPED ${PROJECT_BINARY_DIR}/page-tests-skipped)
file(REMOVE ${WORDSWAP_PAGE_SKIPPED})
if(WORDSWAP_SANITIZE OR WORDSWAP_FUZZ)
  return()
endif()

find_program(WORDSWAP_EMCMAKE emcmake)
find_program(WORDSWAP_CHROMIUM NAMES chromium chromium-browser)
find_program(WORDSWAP_CHROMEDRIVER chromedriver)
find_program(WORDSWAP_NODE node)
# The first Python that has Selenium: Debian's python3-selenium is for
# /usr/bin/python3, which another python3 on PATH may hide.
set(WORDSWAP_PAGE_PYTHON "")
find_program(WORDSWAP_PYTHON_ON_PATH python3)
foreach(python ${WORDSWAP_PYTHON_ON_PATH} /usr/bin/python3)
  if(python AND EXISTS ${python} AND NOT WORDSWAP_PAGE_PYTHON)
    execute_process(COMMAND ${python} -c "import selenium" RESULT_VARIABLE no_selenium OUTPUT_QUIET ERROR_QUIET)
    if(no_selenium EQUAL 0)
      set(WORDSWAP_PAGE_PYTHON ${python})
    endif()
  endif()
endforeach()

set(missing)
foreach(need "emscripten:WORDSWAP_EMCMAKE" "chromium:WORDSWAP_CHROMIUM" "chromium-driver:WORDSWAP_CHROMEDRIVER"
             "nodejs:WORDSWAP_NODE" "python3-selenium:WORDSWAP_PAGE_PYTHON")
  string(REPLACE ":" ";" need "${need}")
  list(GET need 0 package)
  list(GET need 1 variable)
  if(NOT ${variable})
    list(APPEND missing ${package})
  endif()
endforeach()
if(missing)
  string(REPLACE ";" " " missing "${missing}")
  file(WRITE ${WORDSWAP_PAGE_SKIPPED}
    "page tests skipped: ${missing} not found (Debian: apt-get install emscripten chromium chromium-driver python3-selenium)\n")
  return()
endif()

set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/page)
set(page_env
  WORDSWAP_PAGE=${PROJECT_BINARY_DIR}/page/wordswap.html
  WORDSWAP_MODULE=${PROJECT_BINARY_DIR}/page/wordswap_module.js
  WORDSWAP_EXE=$<TARGET_FILE:wordswap>
  WORDSWAP_TABLE_EXE=$<TARGET_FILE:wordswap-table>
  WORDSWAP_SAMPLE_TABLES=${PROJECT_BINARY_DIR}/tables
  WORDSWAP_SOURCE_DIR=${PROJECT_SOURCE_DIR}
  WORDSWAP_PAGE_OUTPUT=${PROJECT_BINARY_DIR}/page-test-output
  CHROMIUM=${WORDSWAP_CHROMIUM}
  CHROMEDRIVER=${WORDSWAP_CHROMEDRIVER}
  PYTHONDONTWRITEBYTECODE=1)

# One test a case: FILE:CLASS.METHOD of the Python tests.
set(page_cases
  page_conversion_test.py:Conversion.test_every_sample_language_gives_the_command_lines_bytes
  page_conversion_test.py:Conversion.test_an_own_table_as_a_table_file_and_as_its_text
  page_conversion_test.py:Conversion.test_whole_words_only_gives_the_command_lines_bytes
  page_conversion_test.py:Conversion.test_marks_count_the_replacements_and_the_kept_words
  page_conversion_test.py:Conversion.test_a_long_programs_later_lines_are_marked_as_they_scroll_into_view
  page_tables_test.py:Tables.test_a_damaged_table_is_refused_in_the_command_lines_words
  page_tables_test.py:Tables.test_a_program_shorter_than_its_header_is_refused
  page_tables_test.py:Tables.test_back_to_english_gives_the_program_back
  page_tables_test.py:Tables.test_back_to_english_shows_what_no_order_makes_safe
  page_tables_test.py:Tables.test_a_table_edited_and_saved_converts_in_the_command_line_as_in_the_page
  page_tables_test.py:Tables.test_an_edited_table_gives_way_to_another_only_when_the_user_says_so
  page_tables_test.py:Tables.test_leaving_with_unsaved_edits_asks_first
  page_quality_test.py:Quality.test_no_request_and_no_console_error_at_1280_and_360_pixels
  page_quality_test.py:Quality.test_the_keyboard_alone_reaches_and_works_every_control
  page_quality_test.py:Quality.test_ready_and_a_64_kb_program_shown_in_time)
foreach(case ${page_cases})
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 name)
  string(REGEX REPLACE "\\.test_" "." test_name "${name}")
  add_test(NAME Page.${test_name} COMMAND ${WORDSWAP_PAGE_PYTHON} ${page_dir}/${file} ${name})
  # Each drives a browser of several processes: counted as three, so that
  # a parallel ctest runs few of them at once beside the other tests.
  set_tests_properties(Page.${test_name} PROPERTIES LABELS page TIMEOUT 300 ENVIRONMENT "${page_env}"
                       SKIP_REGULAR_EXPRESSION "skipped '" PROCESSORS 3)
endforeach()

add_test(NAME Page.RandomProgramsInNode COMMAND ${WORDSWAP_NODE} ${page_dir}/random_programs.js)
set_tests_properties(Page.RandomProgramsInNode PROPERTIES LABELS page TIMEOUT 300 ENVIRONMENT "${page_env}"
                     SKIP_REGULAR_EXPRESSION "skipped:")
# The times are measured with no other test running.
set_tests_properties(Page.Quality.ready_and_a_64_kb_program_shown_in_time PROPERTIES RUN_SERIAL ON)
