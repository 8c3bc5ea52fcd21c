/* Built as Missing.dlf and Missing.dlp: the routine named after the file is not exported. */
int SOMETHINGELSE(void) { return 1; }
