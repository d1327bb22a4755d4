import { describe, expect, it } from 'vitest';
import { contrastRatio, NAVIGATION_BACKGROUND, THEME_NAMES, TEXT_FLOOR } from '@/ui/theme';
import { colorOnTheme, MODULE_COLORS } from './moduleColors';

describe.each(THEME_NAMES)('module colours on the %s theme', (theme) => {
  it.each(Object.keys(MODULE_COLORS))('%s reads on the navigation as an active tab label', (name) => {
    const colour = colorOnTheme(name, theme);
    expect(contrastRatio(colour, NAVIGATION_BACKGROUND[theme])).toBeGreaterThanOrEqual(TEXT_FLOOR);
  });
});

it('keeps a module colour that already reads, and white turns near-black on a light theme', () => {
  expect(colorOnTheme('white', 'military')).toBe('#ffffff');
  expect(colorOnTheme('white', 'aurora')).toBe('#1a1a1a');
  expect(colorOnTheme('blue', 'aurora')).not.toBe(MODULE_COLORS.blue);
  expect(colorOnTheme('amber', 'military')).toBe(MODULE_COLORS.amber);
});
