module refvectors

go 1.19
