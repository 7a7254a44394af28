# mktestdata FOLDER: writes the project's test maps, tilesets and tileset images into FOLDER.
file(GLOB MKTESTDATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mktestdata/*.cpp)
add_executable(mktestdata mktestdata.cpp ${MKTESTDATA_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/XmlWriter.cpp)
target_link_libraries(mktestdata PRIVATE tmx ZLIB::ZLIB)
