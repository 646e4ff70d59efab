# The layers of the Qt-free core, lowest first. A layer includes and links only the layers below
# it. Every target sees the source folders it may include through a folder of links of its own, so
# an include against the layers fails to compile instead of going unnoticed.
set(ORVESSA_LAYERS base config spectrum readers processing elements analysis unmix help pipeline)

# orvessa_view(<target> <top layer> [folder...]): <target> may include the layers up to and with
# <top>, and the named further folders of src/ (a program's own folder).
function(orvessa_view target top)
  set(folders)
  foreach(layer IN LISTS ORVESSA_LAYERS)
    list(APPEND folders ${layer})
    if(layer STREQUAL top)
      break()
    endif()
  endforeach()
  list(APPEND folders ${ARGN})
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS folders)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
endfunction()

# orvessa_layer(<layer> <source>...): the library orvessa_<layer>, linked to the layer under it.
function(orvessa_layer layer)
  add_library(orvessa_${layer} STATIC ${ARGN})
  # The Python module and orvessa-cli's help module link the layers into shared objects.
  set_target_properties(orvessa_${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  orvessa_view(orvessa_${layer} ${layer})
  list(FIND ORVESSA_LAYERS ${layer} index)
  if(index GREATER 0)
    math(EXPR under "${index} - 1")
    list(GET ORVESSA_LAYERS ${under} lower)
    target_link_libraries(orvessa_${layer} PRIVATE orvessa_${lower})
  endif()
endfunction()
