# The window's tests drive the viewer library itself.
if(TARGET viewer_test AND TARGET tmxapp)
  target_link_libraries(viewer_test PRIVATE tmxapp)
endif()
