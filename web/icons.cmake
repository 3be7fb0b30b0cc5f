# The site's icons, all from the one star of data/zvezdolov.svg: the SVG itself as the tab's
# icon, and PNGs drawn from it by rsvg-convert (Debian's librsvg2-bin) for a home screen: the
# star alone at 192 and 512 px; the star on the page's black within the middle 80 % for the
# "maskable" icon, which a phone may cut to a circle or any other shape; and the same for iOS's
# apple-touch-icon, 180 px, which iOS rounds at the corners.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(STAR ${PROJECT_SOURCE_DIR}/data/zvezdolov.svg)
set(ICONS ${SITE}/icons)

# zvezdolov_icon(FILE SIZE [STAR_SIZE]): the star STAR_SIZE px wide, in the middle of a square of
# SIZE px; with a STAR_SIZE, on black.
function(zvezdolov_icon file size)
  if(ARGC GREATER 2)
    set(star ${ARGV2})
    math(EXPR margin "(${size} - ${star}) / 2")
    set(placing --page-width ${size} --page-height ${size} --left ${margin} --top ${margin}
      --background-color "#000000")
  else()
    set(star ${size})
    set(placing)
  endif()
  add_custom_command(OUTPUT ${ICONS}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICONS}
    COMMAND ${RSVG_CONVERT} --width ${star} --height ${star} ${placing} --output ${ICONS}/${file}
      ${STAR}
    DEPENDS ${STAR}
    COMMENT "Drawing the icon ${file}"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY ZVEZDOLOV_ICONS ${ICONS}/${file})
endfunction()

zvezdolov_icon(icon-192.png 192)
zvezdolov_icon(icon-512.png 512)
# The star's farthest point from the middle is 254 of its 512 units: at 384 px it reaches 190 px
# out, inside the 205 px circle a mask always keeps.
zvezdolov_icon(maskable-512.png 512 384)
zvezdolov_icon(apple-touch-icon.png 180 144)

get_property(icons DIRECTORY PROPERTY ZVEZDOLOV_ICONS)
add_custom_command(OUTPUT ${SITE}/zvezdolov.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${STAR} ${SITE}/zvezdolov.svg
  DEPENDS ${STAR})
add_custom_target(zvezdolov_icons ALL DEPENDS ${icons} ${SITE}/zvezdolov.svg)
