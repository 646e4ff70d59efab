# The layers of the Qt-free core, lowest first: the one place that lists them (the layer test reads
# it from here too). Each layer is one static library, orvessa_<layer>, built from src/<layer>/; it
# names the layers it uses, only ones below it, and links and sees just those and what they use.
# Every target sees the source folders it may include through a folder of links of its own, so an
# include of a layer it does not use fails to compile instead of going unnoticed.
#
# The plasma model (`plasma`) sits below the engine, so that the verdicts can use expected line
# strengths; the calibration-free quantification fits it to the identified elements above them.
set(ORVESSA_LAYERS base config spectrum readers processing elements plasma engine verified quantification report
                   unmix manual update pipeline mapping)

# orvessa_view(<target> <name>...): <target> may include the folders of src/ named, and for a name
# that is a layer, the layers that layer uses, all the way down. Other names are a program's own
# folders (cli, gui, python).
function(orvessa_view target)
  set(folders)
  foreach(name IN LISTS ARGN)
    if(name IN_LIST ORVESSA_LAYERS)
      get_property(sees GLOBAL PROPERTY ORVESSA_SEES_${name})
      if(NOT sees)
        message(FATAL_ERROR "${target} names the layer ${name} before it is defined")
      endif()
      list(APPEND folders ${sees})
    else()
      list(APPEND folders ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS folders)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
endfunction()

# orvessa_layer(<layer> SOURCES <source>... [USES <layer>...]): the library orvessa_<layer>, linked
# to the layers it uses. A layer that uses one above it (or itself) is refused here.
function(orvessa_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  list(FIND ORVESSA_LAYERS ${layer} index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${layer} is not a layer of ORVESSA_LAYERS (cmake/layers.cmake)")
  endif()
  set(sees ${layer})
  set(libraries)
  foreach(used IN LISTS arg_USES)
    list(FIND ORVESSA_LAYERS ${used} position)
    if(position EQUAL -1 OR NOT position LESS index)
      message(FATAL_ERROR "the layer ${layer} may use only layers below it, not ${used}")
    endif()
    get_property(below GLOBAL PROPERTY ORVESSA_SEES_${used})
    list(APPEND sees ${below})
    list(APPEND libraries orvessa_${used})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL PROPERTY ORVESSA_SEES_${layer} ${sees})

  add_library(orvessa_${layer} STATIC ${arg_SOURCES})
  # The Python module and orvessa-cli's help module link the layers into shared objects.
  set_target_properties(orvessa_${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(orvessa_${layer} PUBLIC ${libraries})
  orvessa_view(orvessa_${layer} ${layer})
endfunction()
