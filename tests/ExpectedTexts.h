// The program's own texts as it must show them, written out here, apart from
// the program's constants, so that a changed letter fails the tests.
#pragma once

// Summaries, by the findings that choose them.
#define EXPECTED_SUMMARY_48_OR_LATER \
    L"\r\n\r\nVELTOR version 4.8 or later is found on this host!\r\n\r\nPress Remove button to remove it"
#define EXPECTED_SUMMARY_47_OR_EARLIER \
    L"\r\n\r\nVELTOR version 4.7 or earlier is found on this host!\r\n\r\nPress Remove button to remove it"
#define EXPECTED_SUMMARY_KEYS_AND_BASE \
    L"\r\n\r\nVELTOR registry entries and installation base are found on this host!\r\n\r\nPress Remove button to remove them"
#define EXPECTED_SUMMARY_KEYS_AND_FILES \
    L"\r\n\r\nVELTOR registry entries and files are found on this host!\r\n\r\nPress Remove button to remove them"
#define EXPECTED_SUMMARY_BASE_AND_FILES \
    L"\r\n\r\nVELTOR installation base and files are found on this host!\r\n\r\nPress Remove button to remove them"
#define EXPECTED_SUMMARY_KEYS \
    L"\r\n\r\nVELTOR registry entries is found on this host!\r\n\r\nPress Remove button to remove them"
#define EXPECTED_SUMMARY_BASE \
    L"\r\n\r\nVELTOR installation base is found on this host!\r\n\r\nPress Remove button to remove it"
#define EXPECTED_SUMMARY_FILES \
    L"\r\n\r\nVELTOR files are found on this host!\r\n\r\nPress Remove button to remove them"
#define EXPECTED_SUMMARY_NOTHING L"\r\n\r\nNo VELTOR is found on this host!\r\n\r\nPress Cancel button to exit"

// The confirmation box ("contunue" is the program's own spelling).
#define EXPECTED_CONFIRMATION_CAPTION L"Removing confirmation"
#define EXPECTED_CONFIRMATION_MESSAGE                                                                 \
    L"Before continuing, please ensure no virtual machine is running\r\nand close all VELTOR utilities " \
    L"(launcher, service manager,\r\nvirtual machines manager, etc...)\r\n\r\nPress OK to contunue, Cancel to abort removing"

// The refusal box for a user who is not an administrator.
#define EXPECTED_REFUSAL L"The current user does not have administrative privileges!"
