#pragma once

// The command that opens the network client's settings ("open from web").
void openNetFileCommand();
