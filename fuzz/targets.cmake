# One fuzz target per parser: fuzz_<name>.cpp with its starting inputs in corpus/<name>/.
# The fuzz build makes a libFuzzer executable of each; the test suite replays each corpus.
set(VORN6_FUZZ_TARGETS
    answer_line
    number_text
    tally_records
    bit_string
    ini_file
    enabled_units
    config_entry
    route_string
    videohub_blocks)
