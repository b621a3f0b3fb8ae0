// Nothing of its own: the target it builds makes the tests' precompiled headers.
