// Employees in the host's `Personnel` shape, for the spreadsheet export.
import { fromHostPersonnel, toHostPersonnel } from './personnelMappers';
import { deleteEmployee, loadEmployees, saveEmployee } from './personnelService';
import type { HostPersonnel } from './personnelTypes';

export const personnelSyncAdapter = {
  async load(): Promise<HostPersonnel[]> {
    try {
      return (await loadEmployees()).map(toHostPersonnel);
    } catch (error) {
      console.error('Error loading personnel:', error);
      return [];
    }
  },
  async save(record: HostPersonnel): Promise<void> {
    try {
      await saveEmployee(fromHostPersonnel(record));
    } catch (error) {
      console.error('❌ Error saving personnel:', error);
      throw error;
    }
  },
  async delete(id: string): Promise<void> {
    try {
      await deleteEmployee(id);
    } catch (error) {
      console.error('Error deleting personnel:', error);
      throw error;
    }
  },
};
