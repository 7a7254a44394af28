# tmxrender MAP OUT.png: the whole map drawn through the map control into a PNG file.
add_executable(tmxrender tmxrender.cpp)
target_link_libraries(tmxrender PRIVATE tmx)
