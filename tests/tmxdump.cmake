# The tmxdump test runs the tool itself, so building the test builds the tool too.
add_dependencies(tmxdump_test tmxdump)
