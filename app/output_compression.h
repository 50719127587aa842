#pragma once

// Whether files the program writes are compressed with gzip.
extern bool compressOutput;
