# The test data test runs the generator itself, so building the test builds the generator too.
add_dependencies(testdata_test mktestdata)
