// Kept apart from the PDF writer so the page can test text without loading the writer's code.

/** The characters the PDF's built-in fonts draw (Windows Latin 1); others go in as pictures. */
export const PDF_FONT_TEXT = /^[\x20-\x7e\xa0-\xff€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ]*$/;
