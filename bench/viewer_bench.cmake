# The viewer benchmark drives the viewer library itself.
if(TARGET viewer_bench AND TARGET tmxapp)
  target_link_libraries(viewer_bench PRIVATE tmxapp)
endif()
