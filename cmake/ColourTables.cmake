# The colour tables the grid tool offers: our own ".lut" files, written into the folder "lut" beside
# the programs that open the grid tool. Each table runs through its anchor colours in 256 even steps;
# a row is "index red green blue" with 16-bit colours (0 to 65535), as colour-table files hold them.

# korvel_colour_table(<file> <r,g,b> <r,g,b> ...): at least two anchors, each three bytes.
function(korvel_colour_table file)
  set(anchors ${ARGN})
  list(LENGTH anchors n)
  math(EXPR last_segment "${n} - 2")
  set(text "")
  foreach(i RANGE 255)
    # Position along the anchors in thousandths of a segment.
    math(EXPR at "${i} * (${n} - 1) * 1000 / 255")
    math(EXPR segment "${at} / 1000")
    if(segment GREATER last_segment)
      set(segment ${last_segment})
    endif()
    math(EXPR part "${at} - ${segment} * 1000")
    math(EXPR next "${segment} + 1")
    list(GET anchors ${segment} from)
    list(GET anchors ${next} to)
    string(REPLACE "," ";" from "${from}")
    string(REPLACE "," ";" to "${to}")
    set(row "${i}")
    foreach(k RANGE 2)
      list(GET from ${k} a)
      list(GET to ${k} b)
      math(EXPR value "(${a} * 1000 + (${b} - ${a}) * ${part}) / 1000 * 257")
      string(APPEND row " ${value}")
    endforeach()
    string(APPEND text "${row}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()

# korvel_colour_tables(<folder>): every table into the folder.
function(korvel_colour_tables folder)
  korvel_colour_table("${folder}/Spectrum.lut" 0,0,255 0,255,255 0,255,0 255,255,0 255,0,0)
  korvel_colour_table("${folder}/Blue White Red.lut" 0,0,255 255,255,255 255,0,0)
  korvel_colour_table("${folder}/Heat.lut" 0,0,0 255,0,0 255,255,0 255,255,255)
  korvel_colour_table("${folder}/Earth.lut" 0,97,71 16,122,47 232,215,125 161,67,0 130,30,30 255,255,255)
  korvel_colour_table("${folder}/Grey.lut" 0,0,0 255,255,255)
endfunction()
