# Puts the page together as one file: index.html with its style, the sample tables' texts and the scripts (the module,
# WebAssembly inlined, and the page's own) written into it where its three placeholders stand.
#   cmake -DPAGE_SOURCE=page -DTABLES=examples/tables -DMODULE=wordswap_module.js -DOUTPUT=wordswap.html -P assemble.cmake

# Text put inside a <style> or <script> element must not end it early, nor
# hold what the HTML parser reads as the start of a comment there.
function(read_part file out)
  file(READ ${file} text)
  foreach(bad "</script" "</style" "<!--" "<script")
    string(FIND "${text}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} holds \"${bad}\", which cannot be put inside the page's elements")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${PAGE_SOURCE}/index.html page)

read_part(${PAGE_SOURCE}/style.css style)
string(REPLACE "<!-- wordswap:style -->" "<style>\n${style}</style>" page "${page}")

set(tables "")
foreach(language PORT FRENCH ITALIAN GERMAN SPANISH)
  read_part(${TABLES}/${language}.txt text)
  string(APPEND tables "<script type=\"text/plain\" id=\"table-${language}\">${text}</script>\n")
endforeach()
string(REPLACE "<!-- wordswap:tables -->" "${tables}" page "${page}")

set(scripts "")
foreach(part ${MODULE} ${PAGE_SOURCE}/bytes.js ${PAGE_SOURCE}/views.js ${PAGE_SOURCE}/editor.js ${PAGE_SOURCE}/app.js)
  read_part(${part} text)
  string(APPEND scripts "${text}\n")
endforeach()
string(REPLACE "<!-- wordswap:script -->" "<script>\n${scripts}</script>" page "${page}")

file(WRITE ${OUTPUT}.new "${page}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
file(SIZE ${OUTPUT} size)
message(STATUS "${OUTPUT}: ${size} bytes")
