// The shared object the Java side loads; its symbols come from the areas
// linked whole into it.
