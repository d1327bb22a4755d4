import type { ComponentProps } from 'react';

/**
 * A check box in a table cell, inside a label that a thumb can hit on a phone. Its clicks stay
 * with it: a row that opens or toggles on a click does not take them a second time.
 */
export function TableCheckbox(props: Omit<ComponentProps<'input'>, 'type'>) {
  return (
    <label className="tap-target" onClick={(e) => e.stopPropagation()}>
      <input type="checkbox" {...props} />
    </label>
  );
}
