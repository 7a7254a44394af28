# The tmxrender test runs the tool itself, so building the test builds the tool too.
add_dependencies(tmxrender_test tmxrender)
