// The demo-recording picker of the main screen.
#pragma once

// Lets the user pick a .LMP in the current directory and makes it the demo to play.
void SelectRecording();
