import type { TemplateLayout } from './templatePresets';

/** Text sizes and cell paddings of the printed table for its number of columns. */
export function tableSizing(columnCount: number, layout: TemplateLayout) {
  const base = layout === 'balance' ? 10 : 9;
  if (columnCount > 8) {
    return {
      bodyFont: Math.max(7, base - (columnCount - 8) * 0.5),
      headFont: Math.max(6.5, 8 - (columnCount - 8) * 0.4),
      bodyPadding: '3px 4px',
      headPadding: '4px 4px',
    };
  }
  const control = layout === 'control';
  return {
    bodyFont: base,
    headFont: 8,
    bodyPadding: control ? '4px 5px' : '4px 7px',
    headPadding: control ? '5px 6px' : '5px 7px',
  };
}
